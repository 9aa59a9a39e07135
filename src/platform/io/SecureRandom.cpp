#include "platform/io/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace cb::io {

void SecureRandom::Fill(std::span<uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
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

}  // namespace cb::io
