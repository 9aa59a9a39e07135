/*
 * Converts text colour roles to and from their names through one table, so both directions share
 * the same spelling.
 */
#include "text/description/TextColorRole.h"

#include <array>
#include <utility>

namespace cb::text {

namespace {
constexpr std::array<std::pair<std::string_view, TextColorRole>, 4> kRoleNames{{
    {"Value", TextColorRole::Value},
    {"Heal", TextColorRole::Heal},
    {"Mana", TextColorRole::Mana},
    {"Penalty", TextColorRole::Penalty},
}};
}  // namespace

std::string_view ToString(TextColorRole role) {
    for (const auto& [name, value] : kRoleNames) {
        if (value == role) return name;
    }
    // A value outside the table gives an empty view.
    return {};
}

std::optional<TextColorRole> TextColorRoleFromName(std::string_view name) {
    for (const auto& [text, value] : kRoleNames) {
        // Exact comparison: "heal" does not find Heal.
        if (text == name) return value;
    }
    return std::nullopt;
}

}  // namespace cb::text
