#pragma once
// The signature of a backend message, the same for requests and answers: HMAC-SHA256 under a
// session's signing key (SessionKeys::HmacKey) over the signed string
//   "<timestamp in decimal>." + lower-case hex of SHA-256 over the body bytes exactly as sent
// (the IV and cipher text; zero bytes for an empty body), written as 64 lower-case hex digits.
// Only the timestamp and the body are signed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cb::platform::io {

class PayloadSigner {
public:
    static constexpr std::size_t SignatureHexLength = 64;
    static constexpr std::size_t SignedStringMaxLength = 85;  // 20 + 1 + 64

    static std::string SignedString(int64_t timestamp, std::span<const uint8_t> body);
    static std::string Sign(std::span<const uint8_t> hmacKey, int64_t timestamp, std::span<const uint8_t> body);
    // Whether expectedHex is the signature: false unless it is exactly 64 hex digits (either
    // case); the decoded bytes are compared in constant time.
    static bool Verify(std::span<const uint8_t> hmacKey, int64_t timestamp, std::span<const uint8_t> body,
                       std::string_view expectedHex);
    // Both texts 64 hex digits (either case) that decode to the same 32 bytes, compared in
    // constant time.
    static bool FixedTimeHexEquals(std::string_view a, std::string_view b);
};

}  // namespace cb::platform::io
