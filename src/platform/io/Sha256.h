#pragma once
// SHA-256 over OpenSSL's libcrypto.

#include <array>
#include <cstdint>
#include <span>

namespace cb::platform::io {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;
    // Throws std::runtime_error when the library cannot compute the digest.
    static Digest Hash(std::span<const uint8_t> data);
};

}  // namespace cb::platform::io
