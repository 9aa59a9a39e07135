/*
 * Pins session key derivation, AES encryption and HMAC signing to the answers in vectors.json,
 * then checks how they refuse bad input. The tests follow the protocol's own path: a session id
 * and two labels give the keys, the AES key turns a plaintext into a wire of IV followed by
 * ciphertext, and the HMAC key signs that wire together with a timestamp. The parsed vectors are
 * the state the tests share, so a changed fixture changes what they demand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "net/common/NetErrors.h"
#include "net/security/SecurityServices.h"
#include "platform/io/Hex.h"
#include "support/SourceTree.h"

namespace cb::net {
namespace {

// The known answers made once with the openssl command line (shared with the backend's tests).
const nlohmann::json& Vectors() {
    // The lambda runs on the first call and its document is kept for later ones. If the file can't
    // be opened, parse throws on the empty input and the calling test fails.
    static const nlohmann::json vectors = [] {
        std::ifstream in(testsupport::SourcePath("tests/fixtures/backend_protocol/vectors.json"));
        return nlohmann::json::parse(in);
    }();
    return vectors;
}
// at throws on a missing name and get on a value that isn't a string, so a gap in the fixture
// shows up as a failed test.
std::string V(const char* name) { return Vectors().at(name).get<std::string>(); }
std::vector<uint8_t> HexBytes(const char* name) { return *platform::io::Hex::Decode(V(name)); }
std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

platform::io::BackendProtocolSettings VectorLabels() {
    platform::io::BackendProtocolSettings labels;
    labels.HmacLabel = V("hmacLabel");
    labels.AesLabel = V("aesLabel");
    return labels;
}

TEST(SessionKeyDerivation, MatchesTheKnownAnswersInEveryFormOfTheId) {
    const std::string uuid = V("sessionId");
    std::string bare;
    for (char c : uuid) {
        if (c != '-') bare += c;
    }
    std::string upper = bare;
    // toupper is undefined for negative values, which a plain char may hold, hence the step
    // through unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& id : {uuid, bare, upper}) {
        const auto keys = SessionKeyDerivation::DeriveKeys(id, VectorLabels());
        EXPECT_EQ(keys.HmacSecret, V("hmacSecret")) << id;
        EXPECT_EQ(platform::io::Hex::EncodeLower(keys.AesKey), V("aesKey")) << id;
        // The HMAC key is the characters of the secret text, byte for byte. The signing test
        // builds its key the same way, with TextBytes and not HexBytes.
        EXPECT_EQ(std::string(keys.HmacKey.begin(), keys.HmacKey.end()), V("hmacSecret"));
    }
}

TEST(SessionKeyDerivation, RefusesIdsOfTheWrongForm) {
    struct Case {
        std::string Id;
        std::string Message;
    };
    // Index 23 is the last hyphen of the 8-4-4-4-12 form. Replacing it leaves 33 digits once the
    // other three hyphens are gone, while the message still reports the 36 characters of the
    // input.
    std::string missingHyphen = V("sessionId");
    missingHyphen[23] = 'a';
    // The last two rows fix the order of the checks: 33 characters ending in g fail on length
    // before the g is looked at, and 32 characters ending in z pass the length check and fail on
    // the digit.
    const Case cases[] = {
        {missingHyphen, "sessionId hex must be 32 chars after removing hyphens, got 36 char input."},
        {"", "sessionId hex must be 32 chars after removing hyphens, got 0 char input."},
        {"0011223344556677889900aabbccddeeg", "sessionId hex must be 32 chars after removing hyphens, got 33 char input."},
        {"0011223344556677889900aabbccddez", "Invalid hex char 'z'"},
    };
    for (const auto& c : cases) {
        try {
            (void)SessionKeyDerivation::DeriveKeys(c.Id, VectorLabels());
            ADD_FAILURE() << c.Id;
        } catch (const FormatError& failure) {
            EXPECT_EQ(failure.what(), c.Message);
        }
    }
}

TEST(AesCryptoService, EncryptsToTheKnownWireAndBack) {
    const auto key = HexBytes("aesKey");
    const auto iv = HexBytes("iv");
    EXPECT_EQ(AesCryptoService::EncryptWithIv(TextBytes(V("plaintext")), key, iv), HexBytes("wire"));
    EXPECT_EQ(AesCryptoService::EncryptWithIv(TextBytes(V("plaintext16")), key, iv), HexBytes("wire16"));
    EXPECT_EQ(AesCryptoService::Decrypt(HexBytes("wire"), key), TextBytes(V("plaintext")));
}

// Padding always adds at least one byte: 15 bytes fill up to 16, plus the IV makes 32, while 16
// bytes gain a whole block, 16 + 16 + 16 = 48. Empty input is the exception and stays empty both
// ways, with neither IV nor padding.
TEST(AesCryptoService, WireLengthsFollowThePadding) {
    const std::vector<uint8_t> key(16, 7);
    EXPECT_TRUE(AesCryptoService::Encrypt({}, key).empty());
    EXPECT_EQ(AesCryptoService::Encrypt(std::vector<uint8_t>(15, 1), key).size(), 32u);
    EXPECT_EQ(AesCryptoService::Encrypt(std::vector<uint8_t>(16, 1), key).size(), 48u);
    // A fresh IV each time: the same plaintext never gives the same wire.
    EXPECT_NE(AesCryptoService::Encrypt(std::vector<uint8_t>(5, 1), key), AesCryptoService::Encrypt(std::vector<uint8_t>(5, 1), key));
    EXPECT_TRUE(AesCryptoService::Decrypt({}, key).empty());
}

TEST(AesCryptoService, RefusesBadKeysIvsAndWires) {
    const std::vector<uint8_t> key(16, 7);
    try {
        (void)AesCryptoService::Encrypt(std::vector<uint8_t>(3, 1), std::vector<uint8_t>(15, 1));
        ADD_FAILURE();
    } catch (const ArgumentError& failure) {
        EXPECT_STREQ(failure.what(), "AES key must be 16 bytes.");
        EXPECT_EQ(failure.ParamName(), "key");
    }
    try {
        (void)AesCryptoService::EncryptWithIv(std::vector<uint8_t>(3, 1), key, std::vector<uint8_t>(8, 0));
        ADD_FAILURE();
    } catch (const ArgumentError& failure) {
        EXPECT_STREQ(failure.what(), "IV must be 16 bytes.");
        EXPECT_EQ(failure.ParamName(), "iv");
    }
    // The shortest wire is 32 bytes, an IV and one block, so 31 is the longest length refused for
    // being too short.
    for (std::size_t length : {1u, 16u, 31u}) {
        try {
            (void)AesCryptoService::Decrypt(std::vector<uint8_t>(length, 1), key);
            ADD_FAILURE() << length;
        } catch (const CryptographicError& failure) {
            EXPECT_STREQ(failure.what(), "Wire payload too short; expected IV(16) || ciphertext(>=16).");
        }
    }
    EXPECT_THROW((void)AesCryptoService::Decrypt(std::vector<uint8_t>(33, 1), key), CryptographicError);  // not whole blocks
    // A fixed IV: with a fresh one, the flipped block would decrypt to a valid padding about one
    // time in 256, and the test would fail that often.
    auto wire = AesCryptoService::EncryptWithIv(std::vector<uint8_t>(5, 1), key, std::vector<uint8_t>(16, 7));
    // Proves the untouched wire decrypts, so that the failure below can come only from the changed
    // byte.
    ASSERT_EQ(AesCryptoService::Decrypt(wire, key), std::vector<uint8_t>(5, 1));
    wire.back() ^= 0x5A;  // breaks the padding of the last block
    try {
        (void)AesCryptoService::Decrypt(wire, key);
        ADD_FAILURE();
    } catch (const CryptographicError& failure) {
        EXPECT_STREQ(failure.what(), "Padding is invalid and cannot be removed.");
    }
}

TEST(HmacService, SignsTheKnownAnswersAndVerifiesInEitherCase) {
    const auto key = TextBytes(V("hmacSecret"));
    const int64_t ts = Vectors().at("timestamp").get<int64_t>();
    EXPECT_EQ(HmacService::Sign(HexBytes("wire"), ts, key), V("signature"));
    // The view points into a temporary string, which lives until the end of the full expression
    // and so outlasts the call.
    EXPECT_EQ(HmacService::Sign(HexBytes("wire"), ts, std::string_view(V("hmacSecret"))), V("signature"));
    EXPECT_EQ(HmacService::Sign({}, ts, key), V("emptySignature"));
    EXPECT_EQ(HmacService::Sign({}, Vectors().at("negativeTimestamp").get<int64_t>(), key), V("negativeSignature"));
    std::string upper = V("signature");
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(HmacService::Verify(HexBytes("wire"), ts, key, upper));
    // The timestamp is part of what is signed, so one unit more makes the same signature fail.
    EXPECT_FALSE(HmacService::Verify(HexBytes("wire"), ts + 1, key, V("signature")));
    const std::string good = V("signature");
    // The bad forms are one character short, one too long, the right length with a character that
    // isn't hex, and empty. They must give false, not an exception.
    for (const std::string& bad : {good.substr(0, 63), good + "0", good.substr(0, 63) + "g", std::string()}) {
        EXPECT_FALSE(HmacService::Verify(HexBytes("wire"), ts, key, bad)) << bad;
        EXPECT_FALSE(HmacService::FixedTimeHexEquals(good, bad));
    }
}

}  // namespace
}  // namespace cb::net
