#include "platform/io/Aes256Cbc.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace cb::io {

namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

void CheckSizes(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (key.size() != Aes256Cbc::KeySize) throw std::invalid_argument("[Aes256Cbc] The key must be 32 bytes");
    if (iv.size() != Aes256Cbc::IvSize) throw std::invalid_argument("[Aes256Cbc] The vector must be 16 bytes");
}

Context NewContext() {
    Context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw std::runtime_error("[Aes256Cbc] The cipher context could not be made");
    return context;
}

}  // namespace

std::vector<uint8_t> Aes256Cbc::Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                        std::span<const uint8_t> plain) {
    CheckSizes(key, iv);
    if (plain.size() > static_cast<std::size_t>(INT_MAX) - BlockSize) {
        throw std::invalid_argument("[Aes256Cbc] The text is too long");
    }
    Context context = NewContext();
    std::vector<uint8_t> out(plain.size() + BlockSize);
    int written = 0;
    int last = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data(), &written, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + written, &last) != 1) {
        throw std::runtime_error("[Aes256Cbc] Encryption failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

std::optional<std::vector<uint8_t>> Aes256Cbc::Decrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                       std::span<const uint8_t> cipher) {
    CheckSizes(key, iv);
    if (cipher.empty() || cipher.size() % BlockSize != 0 || cipher.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    Context context = NewContext();
    std::vector<uint8_t> out(cipher.size() + BlockSize);
    int written = 0;
    int last = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), out.data(), &written, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out.data() + written, &last) != 1) {
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace cb::io
