#pragma once
// Which mystery event a map room gets: the events not used up (an enter-once event already
// placed), without the previous mystery room's event when another is left, then one pick on a
// stream of the map's encounter seed and the node id, made anew for every call, so a
// regenerated map gives every room the same event. Static; no state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cb::domain {

class MysteryRoomPicker {
public:
    using Codes = std::vector<std::string>;

    // The non-empty codes of source (in order) that are not in createdEnterOnceCodes, without
    // excludeCode unless it is the only one left; none for a missing or empty source or when
    // nothing qualifies.
    static std::optional<Codes> Candidates(const Codes* source, const Codes* createdEnterOnceCodes, const std::string& excludeCode);
    // One of the candidates: the draw Next(0, count) of the "mystery_select_{nodeId}" sub-stream
    // of encounterSeed; none without candidates.
    static std::optional<std::string> Pick(const Codes* source, const Codes* createdEnterOnceCodes, const std::string& excludeCode,
                                           int32_t encounterSeed, int32_t nodeId);
    // Exact text equality; false for a missing list.
    static bool Contains(const Codes* list, const std::string& value);
};

}  // namespace cb::domain
