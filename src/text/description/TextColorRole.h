#pragma once
// The colour role of a number a description shows: healing, mana, penalties, everything else.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::text {

enum class TextColorRole : int32_t { Value = 0, Heal = 1, Mana = 2, Penalty = 3 };

std::string_view ToString(TextColorRole role);
std::optional<TextColorRole> TextColorRoleFromName(std::string_view name);

}  // namespace cb::text
