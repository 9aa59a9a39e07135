#pragma once
// AES in CBC mode with PKCS#7 padding for any key size OpenSSL offers: the one body behind
// Aes128Cbc and Aes256Cbc. Internal to this directory.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cb::io::detail {

// keyBytes is 16 or 32; name goes into the messages ("Aes128Cbc"). A key or vector of the wrong
// size throws std::invalid_argument, a library failure std::runtime_error.
std::vector<uint8_t> AesCbcEncrypt(const char* name, std::size_t keyBytes, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv, std::span<const uint8_t> plain);
// None when the text is empty, not a whole number of blocks or its padding is wrong.
std::optional<std::vector<uint8_t>> AesCbcDecrypt(const char* name, std::size_t keyBytes, std::span<const uint8_t> key,
                                                  std::span<const uint8_t> iv, std::span<const uint8_t> cipher);

}  // namespace cb::io::detail
