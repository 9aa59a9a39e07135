#pragma once
// The three payload services of the backend client. Failures: ArgumentError for a key or IV
// of the wrong size, FormatError for a session id of the wrong form, CryptographicError for a
// body that does not decrypt.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/BackendProtocolSettings.h"

namespace cb::net {

class AesCryptoService {
public:
    static constexpr std::size_t BlockBytes = 16;
    static constexpr std::size_t KeyBytes = 16;

    // An empty plaintext gives an empty wire (no IV, no padding block); otherwise a fresh IV
    // from the secure random source, then the cipher text.
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> plaintext, std::span<const uint8_t> key);
    // ArgumentError "IV must be 16 bytes." (parameter "iv") for another IV length.
    static std::vector<uint8_t> EncryptWithIv(std::span<const uint8_t> plaintext, std::span<const uint8_t> key,
                                              std::span<const uint8_t> iv);
    // Empty for an empty wire; CryptographicError "Wire payload too short; expected IV(16) ||
    // ciphertext(>=16)." below 32 bytes; CryptographicError for a cipher text that is not whole
    // blocks or whose padding is wrong.
    static std::vector<uint8_t> Decrypt(std::span<const uint8_t> wire, std::span<const uint8_t> key);
    // ArgumentError "AES key must be 16 bytes." (parameter "key").
    static void ValidateKey(std::span<const uint8_t> key);
};

class HmacService {
public:
    static constexpr std::size_t Sha256HexChars = 64;
    static constexpr std::size_t PayloadMaxBytes = 85;

    // 64 lower-case hex digits of HMAC-SHA256(key, "<timestamp>." + hex(SHA-256(wire))).
    static std::string Sign(std::span<const uint8_t> wire, int64_t timestamp, std::span<const uint8_t> hmacKeyBytes);
    // The key given as its text (its UTF-8 bytes).
    static std::string Sign(std::span<const uint8_t> wire, int64_t timestamp, std::string_view hmacSecretHex);
    static bool Verify(std::span<const uint8_t> wire, int64_t timestamp, std::span<const uint8_t> hmacKeyBytes,
                       std::string_view expectedSignatureHex);
    // False unless both are exactly 64 hex digits (either case); compared in constant time.
    static bool FixedTimeHexEquals(std::string_view a, std::string_view b);
};

struct DerivedSessionKeys {
    std::string HmacSecret;             // 64 lower-case hex characters
    std::array<uint8_t, 64> HmacKey{};  // its ASCII codes
    std::array<uint8_t, 16> AesKey{};
};

class SessionKeyDerivation {
public:
    // FormatError "sessionId hex must be 32 chars after removing hyphens, got {0} char input."
    // or "Invalid hex char '{0}'" for an id that is neither a UUID nor 32 hex digits.
    static DerivedSessionKeys DeriveKeys(std::string_view sessionId, const platform::io::BackendProtocolSettings& labels);
};

}  // namespace cb::net
