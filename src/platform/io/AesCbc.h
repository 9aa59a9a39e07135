#pragma once
// AES in CBC mode with PKCS#7 padding over OpenSSL's libcrypto, with a 128-bit key
// (Aes128Cbc) or a 256-bit key (Aes256Cbc). This is the bare cipher: it does not authenticate
// anything, so callers pair it with a MAC (HmacSha256) and check the MAC before they decrypt.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cb::platform::io {

template <std::size_t KeyBytes>
class AesCbc {
public:
    static_assert(KeyBytes == 16 || KeyBytes == 32, "AES-128 or AES-256");
    static constexpr std::size_t KeySize = KeyBytes;
    static constexpr std::size_t IvSize = 16;
    static constexpr std::size_t BlockSize = 16;

    // The padded cipher text (a whole number of blocks, at least one). A key or vector of the
    // wrong size is a caller fault (std::invalid_argument); a library failure throws
    // std::runtime_error.
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                        std::span<const uint8_t> plain);
    // The plain bytes, or none when the text is empty, not a whole number of blocks or its
    // padding is wrong after decryption. A key or vector of the wrong size is a caller fault.
    static std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                                       std::span<const uint8_t> cipher);
};

// Both sizes are compiled once, in AesCbc.cpp.
extern template class AesCbc<16>;
extern template class AesCbc<32>;

}  // namespace cb::platform::io
