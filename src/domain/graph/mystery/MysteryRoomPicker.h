#pragma once
// Picks a room's event from its source (the codes authored on the map node, or the room's
// pool): events created once already (enter-once) are never offered again, and the previous
// mystery room's event is left out when anything else remains (logged either way). The pick is
// one draw of the sub-stream "mystery_select_{nodeId}" of the map's encounter seed, made anew
// for every call, so a regenerated map gives every room the same event.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::domain {

class MysteryRoomPicker {
public:
    using CodeList = std::optional<std::vector<std::string>>;

    static CodeList Candidates(const std::vector<std::string>* source, const std::vector<std::string>* createdEnterOnceCodes,
                               std::string_view excludeCode);
    static std::optional<std::string> Pick(const std::vector<std::string>* source, const std::vector<std::string>* createdEnterOnceCodes,
                                           std::string_view excludeCode, int32_t encounterSeed, int32_t nodeId);
    // False for a missing list; exact text equality.
    static bool Contains(const std::vector<std::string>* list, std::string_view value);
};

}  // namespace cb::domain
