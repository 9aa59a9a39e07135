#pragma once
// The encrypted body of a backend message: IV (16 random bytes) followed by the AES-128-CBC
// cipher text of the plain body with PKCS#7 padding, under a session's AES key
// (SessionKeys::AesKey). An empty plain body is sent as an empty body (no IV, no padding).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cb::platform::io {

class PayloadCipher {
public:
    static constexpr std::size_t IvSize = 16;
    static constexpr std::size_t MinSealedSize = 32;  // IV and one block

    // A fresh IV from SecureRandom. A key that is not 16 bytes throws std::invalid_argument.
    static std::vector<uint8_t> Seal(std::span<const uint8_t> aesKey, std::span<const uint8_t> plain);
    // With a given IV (tests and known answers); an IV that is not 16 bytes throws
    // std::invalid_argument.
    static std::vector<uint8_t> SealWithIv(std::span<const uint8_t> aesKey, std::span<const uint8_t> iv,
                                           std::span<const uint8_t> plain);
    // The plain body: empty for an empty body; none for a body of 1 to 31 bytes, one that is not
    // the IV and whole blocks, or one whose padding is wrong.
    static std::optional<std::vector<uint8_t>> Open(std::span<const uint8_t> aesKey, std::span<const uint8_t> body);
};

}  // namespace cb::platform::io
