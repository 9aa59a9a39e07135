/*
 * Encrypts and decrypts whole buffers with AES-CBC through OpenSSL's EVP calls, one template body
 * serving both key sizes. Each call checks the key and vector first and then makes its own
 * context, so calls share no state. Init, update and final run as one short-circuit chain, and the
 * final step adds the padding or checks it.
 */
#include "platform/io/AesCbc.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

namespace cb::platform::io {

namespace {

constexpr std::size_t kBlock = 16;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const EVP_CIPHER* CipherFor(std::size_t keyBytes) {
    // Two branches are enough because the class's static_assert admits only 16 and 32.
    return keyBytes == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
}

const char* NameFor(std::size_t keyBytes) { return keyBytes == 16 ? "Aes128Cbc" : "Aes256Cbc"; }

void CheckSizes(const char* name, std::size_t keyBytes, std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (key.size() != keyBytes) {
        throw std::invalid_argument("[" + std::string(name) + "] The key must be " + std::to_string(keyBytes) + " bytes");
    }
    if (iv.size() != kBlock) throw std::invalid_argument("[" + std::string(name) + "] The vector must be 16 bytes");
}

CipherContext NewContext(const char* name) {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw std::runtime_error("[" + std::string(name) + "] The cipher context could not be made");
    return context;
}

}  // namespace

template <std::size_t KeyBytes>
std::vector<uint8_t> AesCbc<KeyBytes>::Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                               std::span<const uint8_t> plain) {
    const char* name = NameFor(KeyBytes);
    constexpr std::size_t keyBytes = KeyBytes;
    CheckSizes(name, keyBytes, key, iv);
    // The EVP calls count in int, so a block of room is kept for the padding below INT_MAX and
    // written + last cannot overflow.
    if (plain.size() > static_cast<std::size_t>(INT_MAX) - kBlock) {
        throw std::invalid_argument("[" + std::string(name) + "] The text is too long");
    }
    CipherContext context = NewContext(name);
    // Padding adds 1 to 16 bytes: 5 plain bytes become 16 and 16 become 32, so one extra block is
    // enough.
    std::vector<uint8_t> out(plain.size() + kBlock);
    int written = 0;
    int last = 0;
    if (EVP_EncryptInit_ex(context.get(), CipherFor(keyBytes), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data(), &written, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + written, &last) != 1) {
        throw std::runtime_error("[" + std::string(name) + "] Encryption failed");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

template <std::size_t KeyBytes>
std::optional<std::vector<uint8_t>> AesCbc<KeyBytes>::Decrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                              std::span<const uint8_t> cipher) {
    const char* name = NameFor(KeyBytes);
    constexpr std::size_t keyBytes = KeyBytes;
    CheckSizes(name, keyBytes, key, iv);
    if (cipher.empty() || cipher.size() % kBlock != 0 || cipher.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    CipherContext context = NewContext(name);
    // OpenSSL asks for up to a block more than the input here, though the plain text ends up
    // shorter than the cipher text.
    std::vector<uint8_t> out(cipher.size() + kBlock);
    int written = 0;
    int last = 0;
    if (EVP_DecryptInit_ex(context.get(), CipherFor(keyBytes), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), out.data(), &written, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out.data() + written, &last) != 1) {
        // Bad padding shows only in the final step, when earlier blocks already lie decrypted in
        // out, so they are wiped before the memory is freed.
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

// The member bodies exist only in this file, so these lines must match the extern declarations in
// the header or callers fail to link.
template class AesCbc<16>;
template class AesCbc<32>;

}  // namespace cb::platform::io
