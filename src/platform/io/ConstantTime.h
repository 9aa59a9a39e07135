#pragma once
// Comparison of secrets (tags, signatures) whose time does not depend on where the first
// difference lies, over OpenSSL's CRYPTO_memcmp.

#include <cstdint>
#include <span>

namespace cb::platform::io {

class ConstantTime {
public:
    // Equal lengths and equal bytes. Only the length comparison may stop early, so callers
    // compare values of a fixed, public length.
    static bool Equal(std::span<const uint8_t> a, std::span<const uint8_t> b);
};

}  // namespace cb::platform::io
