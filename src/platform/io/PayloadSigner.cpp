/*
 * Builds the text to sign, signs it, and checks a signature by signing again. Verify goes through
 * Sign and SignedString, so a changed layout of the text changes both directions at once.
 */
#include "platform/io/PayloadSigner.h"

#include "platform/io/ConstantTime.h"
#include "platform/io/Hex.h"
#include "platform/io/HmacSha256.h"
#include "platform/io/Sha256.h"

namespace cb::platform::io {

std::string PayloadSigner::SignedString(int64_t timestamp, std::span<const uint8_t> body) {
    std::string out = std::to_string(timestamp);
    out += '.';
    // The digest keeps the text short whatever the body's size: timestamp 1700 with an empty body
    // gives "1700." and 64 digits, 69 characters.
    out += Hex::EncodeLower(Sha256::Hash(body));
    return out;
}

std::string PayloadSigner::Sign(std::span<const uint8_t> hmacKey, int64_t timestamp, std::span<const uint8_t> body) {
    const std::string signedString = SignedString(timestamp, body);
    const auto tag = HmacSha256::Compute(
        hmacKey, std::span(reinterpret_cast<const uint8_t*>(signedString.data()), signedString.size()));
    return Hex::EncodeLower(tag);
}

bool PayloadSigner::Verify(std::span<const uint8_t> hmacKey, int64_t timestamp, std::span<const uint8_t> body,
                           std::string_view expectedHex) {
    return FixedTimeHexEquals(Sign(hmacKey, timestamp, body), expectedHex);
}

bool PayloadSigner::FixedTimeHexEquals(std::string_view a, std::string_view b) {
    if (a.size() != SignatureHexLength || b.size() != SignatureHexLength) return false;
    // Decoding removes the letter case before the comparison: "aF" and "Af" both become the byte
    // 0xaf.
    const auto left = Hex::Decode(a);
    const auto right = Hex::Decode(b);
    if (!left || !right) return false;
    return ConstantTime::Equal(*left, *right);
}

}  // namespace cb::platform::io
