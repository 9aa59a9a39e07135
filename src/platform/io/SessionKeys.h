#pragma once
// The keys of one backend session, derived the same way by the game client and its backend
// from the session id the backend issued at sign-in (they are never sent):
// - the id's 16 bytes: a UUID (hyphens at 8, 13, 18, 23) or 32 hex digits, either case;
// - HMAC secret: lower-case hex of HMAC-SHA256(id bytes, HmacLabel); the signing key is the
//   64 ASCII bytes of that text;
// - AES key: the first 16 bytes of HMAC-SHA256(id bytes, AesLabel).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/BackendProtocolSettings.h"

namespace cb::platform::io {

struct SessionKeys {
    using IdBytes = std::array<uint8_t, 16>;

    std::string HmacSecret;                // 64 lower-case hex characters
    std::array<uint8_t, 64> HmacKey{};     // the secret's ASCII codes: the signing key
    std::array<uint8_t, 16> AesKey{};

    // The id's bytes, or none when it is neither form.
    static std::optional<IdBytes> TryDecodeSessionId(std::string_view sessionId);
    // The same, throwing std::invalid_argument with the client's format messages:
    // "sessionId hex must be 32 chars after removing hyphens, got N char input." or
    // "Invalid hex char 'c'".
    static IdBytes DecodeSessionId(std::string_view sessionId);
    // Throws as DecodeSessionId does.
    static SessionKeys Derive(std::string_view sessionId, const BackendProtocolSettings& labels);

    // Overwrites the key material (called by holders before they drop a session's keys).
    void Wipe();
};

}  // namespace cb::platform::io
