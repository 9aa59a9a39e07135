#pragma once
// HMAC-SHA256 over OpenSSL's libcrypto, with a constant-time check of a received tag.

#include <array>
#include <cstdint>
#include <span>

namespace cb::platform::io {

class HmacSha256 {
public:
    using Tag = std::array<uint8_t, 32>;

    // Throws std::runtime_error when the library cannot compute the tag.
    static Tag Compute(std::span<const uint8_t> key, std::span<const uint8_t> data);
    // Whether tag is the tag of data under key; the comparison takes the same time wherever the
    // first difference lies. A tag of the wrong length never matches.
    static bool Verify(std::span<const uint8_t> key, std::span<const uint8_t> data, std::span<const uint8_t> tag);
};

}  // namespace cb::platform::io
