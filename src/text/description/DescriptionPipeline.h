#pragma once
// Resolves a description text for the screen, in a fixed order: battle blocks, value slots
// (with base-value and role colours), "\n" escapes, noun tokens. Pure text processing: the
// slot factories run only when the text holds a value slot (the base factory only when base
// comparison is active), and nothing is kept between resolutions.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "text/description/DescriptionValueResolver.h"
#include "text/description/TextColorRole.h"
#include "text/description/NounTokenResolver.h"

namespace cb::text {

class DescriptionPipeline {
public:
    // Fills the given (empty) slot object.
    using SlotsFactory = std::function<void(DescriptionSlots& slots)>;

    // The colours a card shows a value below / above its base value in.
    static constexpr std::string_view LoweredColor = "D5616EFF";
    static constexpr std::string_view RaisedColor = "6ED662FF";

    static std::string Resolve(std::string_view text, const SlotsFactory& slots, const CardNameLookup& nouns,
                               bool inBattle, const SlotsFactory& baseSlots = {}, std::string_view loweredColor = {},
                               std::string_view raisedColor = {});

    // The colour of the role of a behaviour field (ColorRoles); none for a field without a row.
    static std::optional<std::string> RoleHex(std::string_view className, std::string_view fieldPath);
    static std::string_view RoleHex(TextColorRole role);
};

}  // namespace cb::text
