/*
 * Decodes a session id to its bytes and derives the signing and AES keys from them. DecodeInto
 * does the parsing for both public decoders: one turns its fault text into no value, the other
 * into an exception. Derive uses the throwing one, so no keys come from a malformed id.
 */
#include "platform/io/SessionKeys.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <stdexcept>

#include "platform/io/Hex.h"
#include "platform/io/HmacSha256.h"

namespace cb::platform::io {

namespace {

std::span<const uint8_t> LabelBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool IsHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// Decodes into out; on a fault returns its message (empty on success).
std::string DecodeInto(std::string_view id, SessionKeys::IdBytes& out) {
    const bool uuid = id.size() == 36;
    bool hyphens = uuid;
    // Visits 8, 13, 18 and 23; the uuid test keeps a shorter id from being indexed out of range.
    for (std::size_t i = 8; uuid && i <= 23; i += 5) hyphens = hyphens && id[i] == '-';
    if (!(id.size() == 32 || hyphens)) {
        return "sessionId hex must be 32 chars after removing hyphens, got " + std::to_string(id.size()) + " char input.";
    }
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // Skipping four of 36 characters leaves 32 digits, so nibble / 2 stays within 0 to 15. In
        // the 32-character form a hyphen is not skipped and fails as a digit.
        if (uuid && IsHyphenPosition(i)) continue;
        const int value = Hex::DigitValue(id[i]);
        if (value < 0) return std::string("Invalid hex char '") + id[i] + "'";
        // The high digit comes first: for "a7", 'a' stores 0xa0 and '7' completes it to 0xa7.
        if (nibble % 2 == 0) {
            out[nibble / 2] = static_cast<uint8_t>(value << 4);
        } else {
            out[nibble / 2] = static_cast<uint8_t>(out[nibble / 2] | value);
        }
        ++nibble;
    }
    return {};
}

}  // namespace

std::optional<SessionKeys::IdBytes> SessionKeys::TryDecodeSessionId(std::string_view sessionId) {
    IdBytes out{};
    if (!DecodeInto(sessionId, out).empty()) return std::nullopt;
    return out;
}

SessionKeys::IdBytes SessionKeys::DecodeSessionId(std::string_view sessionId) {
    IdBytes out{};
    const std::string fault = DecodeInto(sessionId, out);
    if (!fault.empty()) throw std::invalid_argument(fault);
    return out;
}

SessionKeys SessionKeys::Derive(std::string_view sessionId, const BackendProtocolSettings& labels) {
    IdBytes id = DecodeSessionId(sessionId);
    SessionKeys keys;
    HmacSha256::Tag secret = HmacSha256::Compute(id, LabelBytes(labels.HmacLabel));
    keys.HmacSecret = Hex::EncodeLower(secret);
    // The key is the text's characters, not the tag's bytes: a tag byte 0x0f contributes '0' and
    // 'f', so 0x30 and 0x66.
    for (std::size_t i = 0; i < keys.HmacKey.size(); ++i) keys.HmacKey[i] = static_cast<uint8_t>(keys.HmacSecret[i]);
    HmacSha256::Tag aes = HmacSha256::Compute(id, LabelBytes(labels.AesLabel));
    std::copy_n(aes.begin(), keys.AesKey.size(), keys.AesKey.begin());
    OPENSSL_cleanse(secret.data(), secret.size());
    OPENSSL_cleanse(aes.data(), aes.size());
    OPENSSL_cleanse(id.data(), id.size());
    return keys;
}

void SessionKeys::Wipe() {
    // Must run before clear(), which sets the size to 0 and would leave nothing to overwrite.
    if (!HmacSecret.empty()) OPENSSL_cleanse(HmacSecret.data(), HmacSecret.size());
    HmacSecret.clear();
    OPENSSL_cleanse(HmacKey.data(), HmacKey.size());
    OPENSSL_cleanse(AesKey.data(), AesKey.size());
}

}  // namespace cb::platform::io
