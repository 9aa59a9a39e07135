#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::io {

class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> data);
    // None when the text is not padded standard Base64.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace cb::platform::io
