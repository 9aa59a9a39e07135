#pragma once
// Cryptographically secure random bytes from OpenSSL's generator (seeded by the operating
// system). For keys and initialisation vectors only: game randomness goes through the seeded
// streams.

#include <cstdint>
#include <span>
#include <vector>

namespace cb::io {

class SecureRandom {
public:
    // Fills the buffer; throws std::runtime_error when the generator cannot give bytes.
    static void Fill(std::span<uint8_t> buffer);
    static std::vector<uint8_t> Bytes(std::size_t count);
};

}  // namespace cb::io
