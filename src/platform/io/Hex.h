#pragma once
// Base 16 text of bytes: written in lower case, read in either case.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::io {

class Hex {
public:
    static std::string EncodeLower(std::span<const uint8_t> data);
    // None for an odd length or a character that is not 0-9, a-f, A-F.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
    // The value of one hex digit, or -1.
    static int DigitValue(char c);
};

}  // namespace cb::platform::io
