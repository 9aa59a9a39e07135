/*
 * Hashes a byte span in one go through OpenSSL's EVP interface and throws if any step fails.
 */
#include "platform/io/Sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace cb::platform::io {

Sha256::Digest Sha256::Hash(std::span<const uint8_t> data) {
    // The context is released on every path, including a failing one.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    Digest digest{};
    unsigned int length = 0;
    // The order matters: || stops at the first failure, so a null context is never used and no
    // step follows a failed one.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

}  // namespace cb::platform::io
