/*
 * Computes a tag with OpenSSL's one-shot HMAC call and checks a received tag by recomputing it.
 * Verify goes through Compute, so a failure there reaches its caller as an exception, not as
 * false.
 */
#include "platform/io/HmacSha256.h"

#include "platform/io/ConstantTime.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>
#include <stdexcept>

namespace cb::platform::io {

HmacSha256::Tag HmacSha256::Compute(std::span<const uint8_t> key, std::span<const uint8_t> data) {
    // HMAC takes the key length as an int, so a larger size would be changed by the cast below.
    if (key.size() > static_cast<std::size_t>(INT_MAX)) throw std::invalid_argument("[HmacSha256] The key is too long");
    Tag tag{};
    unsigned int length = 0;
    // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
    static const uint8_t kEmpty = 0;
    const uint8_t* keyData = key.empty() ? &kEmpty : key.data();
    // The length passed on stays 0, so the placeholder byte does not enter the tag.
    const uint8_t* bytes = data.empty() ? &kEmpty : data.data();
    if (HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), bytes, data.size(), tag.data(), &length) == nullptr ||
        length != tag.size()) {
        throw std::runtime_error("[HmacSha256] The tag could not be computed");
    }
    return tag;
}

bool HmacSha256::Verify(std::span<const uint8_t> key, std::span<const uint8_t> data, std::span<const uint8_t> tag) {
    const Tag expected = Compute(key, data);
    return ConstantTime::Equal(expected, tag);
}

}  // namespace cb::platform::io
