/*
 * Turns a plain body into a sealed one and back. Seal draws the IV and leaves the layout to
 * SealWithIv, which puts the IV in front of the cipher text. Open cuts the body at the same
 * IvSize, so the two must change together.
 */
#include "platform/io/PayloadCipher.h"

#include <array>
#include <stdexcept>

#include "platform/io/Aes128Cbc.h"
#include "platform/io/SecureRandom.h"

namespace cb::platform::io {

namespace {

// Checked on every path, so a wrong key fails whatever the body.
void CheckKey(std::span<const uint8_t> aesKey) {
    if (aesKey.size() != Aes128Cbc::KeySize) throw std::invalid_argument("[PayloadCipher] The key must be 16 bytes");
}

}  // namespace

std::vector<uint8_t> PayloadCipher::Seal(std::span<const uint8_t> aesKey, std::span<const uint8_t> plain) {
    CheckKey(aesKey);
    // Without this return an empty body would grow to 32 bytes, an IV and one block of padding.
    if (plain.empty()) return {};
    std::array<uint8_t, IvSize> iv{};
    SecureRandom::Fill(iv);
    return SealWithIv(aesKey, iv, plain);
}

std::vector<uint8_t> PayloadCipher::SealWithIv(std::span<const uint8_t> aesKey, std::span<const uint8_t> iv,
                                               std::span<const uint8_t> plain) {
    std::vector<uint8_t> cipher = Aes128Cbc::Encrypt(aesKey, iv, plain);
    std::vector<uint8_t> out;
    out.reserve(iv.size() + cipher.size());
    out.insert(out.end(), iv.begin(), iv.end());
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
}

std::optional<std::vector<uint8_t>> PayloadCipher::Open(std::span<const uint8_t> aesKey, std::span<const uint8_t> body) {
    CheckKey(aesKey);
    if (body.empty()) return std::vector<uint8_t>{};
    // Padding adds 1 to 16 bytes: 5 plain bytes seal to 16 + 16 = 32, and 16 plain bytes to 16 +
    // 32 = 48.
    if (body.size() < MinSealedSize) return std::nullopt;
    return Aes128Cbc::Decrypt(aesKey, body.first(IvSize), body.subspan(IvSize));
}

}  // namespace cb::platform::io
