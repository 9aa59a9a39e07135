#pragma once
// How the simulation commands print their summary figures.

#include <cstdint>
#include <cstdio>
#include <string>

namespace cb::app {

// Sixteen lower-case hex digits.
inline std::string Hex16(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// A fixed-point number with the given digits after the point.
inline std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace cb::app
