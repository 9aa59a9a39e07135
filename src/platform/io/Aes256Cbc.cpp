/*
 * Forwards AES-256-CBC encryption and decryption to shared routines in detail, passing the
 * cipher's name and its key size, so that the key, vector and text handling stays in one place.
 */
#include "platform/io/Aes256Cbc.h"

#include "platform/io/CipherDetail.h"

namespace cb::io {

std::vector<uint8_t> Aes256Cbc::Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                        std::span<const uint8_t> plain) {
    return detail::AesCbcEncrypt("Aes256Cbc", KeySize, key, iv, plain);
}

std::optional<std::vector<uint8_t>> Aes256Cbc::Decrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                       std::span<const uint8_t> cipher) {
    return detail::AesCbcDecrypt("Aes256Cbc", KeySize, key, iv, cipher);
}

}  // namespace cb::io
