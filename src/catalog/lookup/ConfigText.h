#pragma once
// How the game configuration's value texts read as numbers and flags, culture-invariant.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cb::catalog::ConfigText {

// Optional white space (tab to carriage return, space) around, one optional sign, decimal
// digits, within the 32-bit signed range.
std::optional<int32_t> ReadInt(std::string_view text);
// Optional white space around, one optional sign, digits with "." as the decimal point (digits
// on at least one side), an optional exponent ("e" or "E", optional sign, digits). No group
// separators; infinities, NaN and numbers beyond the float range do not read.
std::optional<float> ReadFloat(std::string_view text);
// "true" or "false" in any letter case with white space around ignored; else exactly "1" or
// "0"; else none.
std::optional<bool> ReadBool(std::string_view text);

}  // namespace cb::catalog::ConfigText
