/*
 * Fills buffers from OpenSSL's generator; Bytes and NewGuid both draw through Fill, so its
 * exception reaches their callers too.
 */
#include "platform/io/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>

namespace cb::platform::io {

void SecureRandom::Fill(std::span<uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        // RAND_bytes takes its count as an int, so a larger buffer is filled in pieces:
        // 3,000,000,000 bytes take one of 2,147,483,647 and one of 852,516,353.
        const std::size_t chunk = std::min<std::size_t>(buffer.size() - done, static_cast<std::size_t>(INT_MAX));
        if (RAND_bytes(buffer.data() + done, static_cast<int>(chunk)) != 1) {
            throw std::runtime_error("[SecureRandom] The generator gave no bytes");
        }
        done += chunk;
    }
}

std::vector<uint8_t> SecureRandom::Bytes(std::size_t count) {
    std::vector<uint8_t> out(count);
    Fill(out);
    return out;
}

std::string SecureRandom::NewGuid() {
    std::array<uint8_t, 16> bits{};
    Fill(bits);
    bits[6] = static_cast<uint8_t>((bits[6] & 0x0f) | 0x40);  // version 4: random
    // The top two bits are forced, so 0xff becomes 0xbf and this byte's first digit is 8, 9, a or
    // b.
    bits[8] = static_cast<uint8_t>((bits[8] & 0x3f) | 0x80);  // variant 1 (10xx)
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // Hyphens before these bytes group the 32 digits as 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bits[i] >> 4];
        out += kHex[bits[i] & 0x0f];
    }
    return out;
}

}  // namespace cb::platform::io
