/*
 * Checks sizes and translates failures around the platform's cipher, signer and key derivation,
 * which do the actual cryptography. The services keep no state: callers pass the key on every
 * call, and DeriveKeys produces the AES and HMAC keys from a session id. Encryption and decryption
 * check the key before they look at the data.
 */
#include "net/security/SecurityServices.h"

#include <stdexcept>

#include "net/common/NetErrors.h"
#include "platform/io/PayloadCipher.h"
#include "platform/io/PayloadSigner.h"
#include "platform/io/SessionKeys.h"

namespace cb::net {

void AesCryptoService::ValidateKey(std::span<const uint8_t> key) {
    if (key.size() != KeyBytes) throw ArgumentError("AES key must be 16 bytes.", "key");
}

std::vector<uint8_t> AesCryptoService::Encrypt(std::span<const uint8_t> plaintext, std::span<const uint8_t> key) {
    ValidateKey(key);
    return platform::io::PayloadCipher::Seal(key, plaintext);
}

std::vector<uint8_t> AesCryptoService::EncryptWithIv(std::span<const uint8_t> plaintext, std::span<const uint8_t> key,
                                                     std::span<const uint8_t> iv) {
    ValidateKey(key);
    if (iv.size() != BlockBytes) throw ArgumentError("IV must be 16 bytes.", "iv");
    return platform::io::PayloadCipher::SealWithIv(key, iv, plaintext);
}

std::vector<uint8_t> AesCryptoService::Decrypt(std::span<const uint8_t> wire, std::span<const uint8_t> key) {
    ValidateKey(key);
    // Mirrors Encrypt, which turns an empty plaintext into an empty wire. The key was checked
    // first, so a key of the wrong size throws even for an empty wire.
    if (wire.empty()) return {};
    if (wire.size() < platform::io::PayloadCipher::MinSealedSize) {
        throw CryptographicError("Wire payload too short; expected IV(16) || ciphertext(>=16).");
    }
    auto plain = platform::io::PayloadCipher::Open(key, wire);
    // Open reports failure as an empty result, so a 40-byte wire (16 of IV, then 24, not whole
    // blocks) gets the same message as wrong padding.
    if (!plain) throw CryptographicError("Padding is invalid and cannot be removed.");
    return std::move(*plain);
}

std::string HmacService::Sign(std::span<const uint8_t> wire, int64_t timestamp, std::span<const uint8_t> hmacKeyBytes) {
    return platform::io::PayloadSigner::Sign(hmacKeyBytes, timestamp, wire);
}

std::string HmacService::Sign(std::span<const uint8_t> wire, int64_t timestamp, std::string_view hmacSecretHex) {
    // The characters themselves are the key, with no hex decoding: 64 hex digits make a 64-byte
    // key, not a 32-byte one.
    return Sign(wire, timestamp,
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(hmacSecretHex.data()), hmacSecretHex.size()));
}

bool HmacService::Verify(std::span<const uint8_t> wire, int64_t timestamp, std::span<const uint8_t> hmacKeyBytes,
                         std::string_view expectedSignatureHex) {
    return platform::io::PayloadSigner::Verify(hmacKeyBytes, timestamp, wire, expectedSignatureHex);
}

bool HmacService::FixedTimeHexEquals(std::string_view a, std::string_view b) {
    return platform::io::PayloadSigner::FixedTimeHexEquals(a, b);
}

DerivedSessionKeys SessionKeyDerivation::DeriveKeys(std::string_view sessionId, const platform::io::BackendProtocolSettings& labels) {
    platform::io::SessionKeys keys;
    try {
        keys = platform::io::SessionKeys::Derive(sessionId, labels);
    } catch (const std::invalid_argument& error) {
        // A malformed id keeps the message of the derivation, while a runtime failure below gets a
        // fixed text.
        throw FormatError(error.what());
    } catch (const std::runtime_error&) {
        throw CryptographicError("HMAC compute 실패");
    }
    DerivedSessionKeys derived;
    derived.HmacSecret = keys.HmacSecret;
    derived.HmacKey = keys.HmacKey;
    derived.AesKey = keys.AesKey;
    // Must follow the copies above, because wiping first would hand cleared keys to the caller.
    keys.Wipe();
    return derived;
}

}  // namespace cb::net
