#pragma once
// AES with a 128-bit key in CBC mode with PKCS#7 padding, over OpenSSL's libcrypto. This is
// the bare cipher: it does not authenticate anything, so callers pair it with a MAC
// (HmacSha256) and check the MAC before they decrypt.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cb::io {

class Aes128Cbc {
public:
    static constexpr std::size_t KeySize = 16;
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

}  // namespace cb::io
