#pragma once
// Comparison of protocol names (header names, envelope keys, route paths) without regard to
// the letter case of ASCII letters; other bytes compare as they are.

#include <algorithm>
#include <string_view>

namespace cb::net {

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace cb::net
