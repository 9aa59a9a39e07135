#pragma once
// Cryptographically secure random bytes from OpenSSL's generator (seeded by the operating
// system). For keys and initialisation vectors only: game randomness goes through the seeded
// streams.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cb::platform::io {

class SecureRandom {
public:
    // Fills the buffer; throws std::runtime_error when the generator cannot give bytes.
    static void Fill(std::span<uint8_t> buffer);
    static std::vector<uint8_t> Bytes(std::size_t count);
    // A random GUID in its 36-character lowercase hyphenated form: version 4, variant 1, so
    // 122 of its 128 bits come from the generator. Throws as Fill does.
    static std::string NewGuid();
};

}  // namespace cb::platform::io
