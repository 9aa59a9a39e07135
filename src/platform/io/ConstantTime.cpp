/*
 * Compares two byte spans, settling unequal lengths and empty input before any pointer reaches
 * CRYPTO_memcmp.
 */
#include "platform/io/ConstantTime.h"

#include <openssl/crypto.h>

namespace cb::platform::io {

bool ConstantTime::Equal(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace cb::platform::io
