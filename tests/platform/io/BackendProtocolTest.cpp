// The backend message protocol (session keys, body cipher, signature, label settings) against
// known answers made once with the openssl command line (tests/fixtures/backend_protocol).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/io/Aes128Cbc.h"
#include "platform/io/BackendProtocolSettings.h"
#include "platform/io/ConstantTime.h"
#include "platform/io/Hex.h"
#include "platform/io/PayloadCipher.h"
#include "platform/io/PayloadSigner.h"
#include "platform/io/SessionKeys.h"

namespace cb::platform::io {
namespace {

// Feeds fixed inputs to the key derivation, body cipher, signer and label reader and compares what
// comes back with stored results. The fixture is parsed once, on first use, into a static that the
// tests share, and the small helpers below turn a named field into text or bytes. A missing name
// throws, which fails the test that asked for it. Cipher and signer tests take their keys from the
// fixture and not from SessionKeys, so an error in the derivation does not spread to them.
const nlohmann::json& Vectors() {
    static const nlohmann::json vectors = [] {
        std::ifstream in(testsupport::SourcePath("tests/fixtures/backend_protocol/vectors.json"));
        return nlohmann::json::parse(in);
    }();
    return vectors;
}

std::string V(const char* name) { return Vectors().at(name).get<std::string>(); }
// Only for fields that hold valid hex, since the decoded optional is dereferenced directly.
std::vector<uint8_t> HexOf(const char* name) { return *Hex::Decode(V(name)); }
std::vector<uint8_t> Ascii(std::string_view text) { return {text.begin(), text.end()}; }

// The key tests take their labels from the fixture, so they keep matching its keys whatever the
// built-in defaults are.
BackendProtocolSettings VectorLabels() {
    BackendProtocolSettings labels;
    labels.HmacLabel = V("hmacLabel");
    labels.AesLabel = V("aesLabel");
    return labels;
}

// Three places hold the labels: the shipped config file, the fixture and the defaults in the
// struct. Changing a label in one of them alone fails here, and the stored keys depend on the
// labels too.
TEST(BackendProtocol, TheVectorsUseTheShippedDefaultLabels) {
    const auto read = BackendProtocolSettings::Load(testsupport::SourcePath("content/config/BackendProtocol.json"));
    ASSERT_TRUE(read.Ok()) << read.Error;
    const BackendProtocolSettings& shipped = read.Value;
    EXPECT_EQ(shipped.HmacLabel, V("hmacLabel"));
    EXPECT_EQ(shipped.AesLabel, V("aesLabel"));
    EXPECT_EQ(BackendProtocolSettings{}.HmacLabel, shipped.HmacLabel);
    EXPECT_EQ(BackendProtocolSettings{}.AesLabel, shipped.AesLabel);
}

TEST(SessionKeys, DeriveTheKnownKeysFromEitherFormOfTheId) {
    std::string bare = V("sessionId");
    // Leaves the 32 bare digits of the id.
    std::erase(bare, '-');
    std::string upper = V("sessionId");
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& id : {V("sessionId"), bare, upper}) {
        SCOPED_TRACE(id);
        const SessionKeys keys = SessionKeys::Derive(id, VectorLabels());
        EXPECT_EQ(keys.HmacSecret, V("hmacSecret"));
        // HmacKey holds the 64 characters of HmacSecret as they stand, not the bytes those
        // characters might decode to.
        EXPECT_EQ(std::string(keys.HmacKey.begin(), keys.HmacKey.end()), V("hmacSecret"));
        EXPECT_EQ(Hex::EncodeLower(keys.AesKey), V("aesKey"));
    }
}

TEST(SessionKeys, OtherLabelsGiveOtherKeys) {
    BackendProtocolSettings labels = VectorLabels();
    // Only the AES label changes, so the HMAC secret must stay the same: each key depends on its
    // own label.
    labels.AesLabel[0] = 'X';
    const SessionKeys keys = SessionKeys::Derive(V("sessionId"), labels);
    EXPECT_EQ(keys.HmacSecret, V("hmacSecret"));
    EXPECT_NE(Hex::EncodeLower(keys.AesKey), V("aesKey"));
}

TEST(SessionKeys, MalformedIdsFailWithTheirMessages) {
    struct Case {
        std::string id;
        std::string message;
    };
    // The length message counts the input as given, hyphens included. The second id has 36
    // characters, the length of a normal hyphenated id, but only 3 hyphens, so 33 digits remain
    // and it is refused. The last id has 32 characters with one hyphen among them; its message
    // shows that the hyphen is read as a digit there and not removed.
    const std::vector<Case> cases = {
        {"", "sessionId hex must be 32 chars after removing hyphens, got 0 char input."},
        {"0f8e2c1a-3b4d-4e5f-8a9b1c2d3e4f5a6b0", "sessionId hex must be 32 chars after removing hyphens, got 36 char input."},
        {"0f8e2c1a3b4d4e5f8a9b1c2d3e4f5a6", "sessionId hex must be 32 chars after removing hyphens, got 31 char input."},
        {"0f8e2c1a-3b4d-4e5f-8a9b-1c2d3e4f5a6g", "Invalid hex char 'g'"},
        {"0f8e2c1a3b4d4e5f8a9b1c2d3e4f5a-b", "Invalid hex char '-'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The same bad id gives an empty optional here and an exception from Derive.
        EXPECT_FALSE(SessionKeys::TryDecodeSessionId(c.id).has_value());
        // A plain try block, because the message is compared as well as the type; any other
        // exception type escapes and fails the test.
        try {
            (void)SessionKeys::Derive(c.id, VectorLabels());
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(SessionKeys, WipeClearsTheKeyMaterial) {
    SessionKeys keys = SessionKeys::Derive(V("sessionId"), VectorLabels());
    keys.Wipe();
    EXPECT_TRUE(keys.HmacSecret.empty());
    // The arrays keep their size, so wiped means all zero here, while the secret text becomes
    // empty.
    EXPECT_EQ(keys.AesKey, (std::array<uint8_t, 16>{}));
    EXPECT_EQ(keys.HmacKey, (std::array<uint8_t, 64>{}));
}

TEST(PayloadCipher, SealsWithAFixedIvToTheKnownWireAndOpensIt) {
    const auto key = HexOf("aesKey");
    struct Case {
        const char* plain;
        const char* wire;
        std::size_t size;
    };
    // Both wires are 48 bytes: 16 of IV and two cipher blocks. Padding adds 1 to 16 bytes, so a
    // text of exactly 16 bytes still grows to 32.
    for (const Case& c : {Case{"plaintext", "wire", 48}, Case{"plaintext16", "wire16", 48}}) {
        SCOPED_TRACE(c.plain);
        const auto plain = Ascii(V(c.plain));
        const auto wire = PayloadCipher::SealWithIv(key, HexOf("iv"), plain);
        EXPECT_EQ(Hex::EncodeLower(wire), V(c.wire));
        EXPECT_EQ(wire.size(), c.size);
        // Open receives no IV, so the wire itself has to carry it.
        EXPECT_EQ(PayloadCipher::Open(key, wire), plain);
    }
}

TEST(PayloadCipher, FreshIvsAndTheEmptyBody) {
    const auto key = HexOf("aesKey");
    const auto plain = Ascii(V("plaintext"));
    const auto a = PayloadCipher::Seal(key, plain);
    const auto b = PayloadCipher::Seal(key, plain);
    // The same key and text must give different wires, since Seal picks a new IV for each call.
    EXPECT_NE(a, b);
    EXPECT_EQ(PayloadCipher::Open(key, a), plain);
    EXPECT_EQ(PayloadCipher::Seal(key, Ascii("0123456789abcde")).size(), 32u);  // 15 bytes: IV and one block
    // An empty body stays empty on the wire; it does not become an IV with a block of padding,
    // which would be 32 bytes.
    EXPECT_TRUE(PayloadCipher::Seal(key, {}).empty());
    // The result must be a present but empty vector, which differs from the empty optional that
    // marks a refused body.
    EXPECT_EQ(PayloadCipher::Open(key, {}), std::vector<uint8_t>{});
    // The body is empty on purpose: the key length has to be checked before the shortcut for empty
    // bodies.
    EXPECT_THROW((void)PayloadCipher::Seal(std::span(key).first(15), {}), std::invalid_argument);
    EXPECT_THROW((void)PayloadCipher::Open(std::span(key).first(15), {}), std::invalid_argument);
}

TEST(PayloadCipher, RefusesShortOrDamagedBodies) {
    const auto key = HexOf("aesKey");
    const auto wire = HexOf("wire");
    // 1 is shorter than an IV, 16 is an IV with no block after it, and 31, 33 and 47 leave a
    // partial block. 32 is not listed because its length is well formed, so only the padding could
    // decide.
    for (std::size_t size : {1u, 16u, 31u, 33u, 47u}) {
        SCOPED_TRACE(size);
        // The min keeps first() within the wire, as asking a span for more than it holds is
        // undefined.
        EXPECT_FALSE(PayloadCipher::Open(key, std::span(wire).first(std::min(size, wire.size()))).has_value());
    }
    auto wrongKey = key;
    wrongKey[0] ^= 1;
    // CBC padding does not prove the key. A wrong key mostly gives bad padding but can by chance
    // give other bytes, so the check asks only that the real text does not come back.
    EXPECT_NE(PayloadCipher::Open(wrongKey, wire), Ascii(V("plaintext")));
}

TEST(PayloadSigner, TheKnownSignedStringsAndSignatures) {
    // The signer is keyed with the characters of the secret, matching SessionKeys::HmacKey.
    const auto key = Ascii(V("hmacSecret"));
    struct Case {
        int64_t timestamp;
        std::vector<uint8_t> body;
        const char* signedString;
        const char* signature;
    };
    const int64_t ts = Vectors().at("timestamp").get<int64_t>();
    const int64_t negative = Vectors().at("negativeTimestamp").get<int64_t>();
    // The second and third cases pin down how an empty body and a minus sign appear in the signed
    // string.
    for (const Case& c : {Case{ts, HexOf("wire"), "signedString", "signature"},
                          Case{ts, {}, "emptySignedString", "emptySignature"},
                          Case{negative, {}, "negativeSignedString", "negativeSignature"}}) {
        SCOPED_TRACE(c.signedString);
        // Checked apart from the signature, so a failure shows whether the string format or the
        // HMAC is wrong.
        EXPECT_EQ(PayloadSigner::SignedString(c.timestamp, c.body), V(c.signedString));
        EXPECT_EQ(PayloadSigner::Sign(key, c.timestamp, c.body), V(c.signature));
        EXPECT_TRUE(PayloadSigner::Verify(key, c.timestamp, c.body, V(c.signature)));
    }
}

TEST(PayloadSigner, VerifyTakesEitherCaseAndRefusesEverythingElse) {
    const auto key = Ascii(V("hmacSecret"));
    const auto body = HexOf("wire");
    const int64_t ts = Vectors().at("timestamp").get<int64_t>();
    const std::string good = V("signature");
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(PayloadSigner::Verify(key, ts, body, upper));

    std::string flipped = good;
    // Picks a digit that surely differs from the present one, so the text stays valid hex of the
    // right length and only the comparison can refuse it.
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    std::string nonHex = good;
    // Index 63 is the last of the 64 digits, so the bad character comes after a fully correct
    // start.
    nonHex[63] = 'z';
    // In order: one digit short, one too many, a character that is not hex, one wrong digit, and
    // nothing at all.
    for (const std::string& bad : {good.substr(0, 63), good + "0", nonHex, flipped, std::string()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PayloadSigner::Verify(key, ts, body, bad));
    }
    // The timestamp is part of what is signed, so a good signature does not carry over to the next
    // value.
    EXPECT_FALSE(PayloadSigner::Verify(key, ts + 1, body, good));
    auto changed = body;
    changed.back() ^= 1;
    EXPECT_FALSE(PayloadSigner::Verify(key, ts, changed, good));
}

TEST(ConstantTime, ComparesLengthAndEveryByte) {
    EXPECT_TRUE(ConstantTime::Equal(Ascii("abc"), Ascii("abc")));
    EXPECT_TRUE(ConstantTime::Equal({}, {}));
    EXPECT_FALSE(ConstantTime::Equal(Ascii("abc"), Ascii("abd")));
    // "ab" is a prefix of "abc": the shared bytes agree and only the length tells them apart.
    EXPECT_FALSE(ConstantTime::Equal(Ascii("abc"), Ascii("ab")));
}

TEST(Hex, RoundTripsAndRefusesBadText) {
    // The test bytes must not include zero, because a string_view made from a literal ends at the
    // first one.
    EXPECT_EQ(Hex::EncodeLower(Ascii("\x01\xab")), "01ab");
    EXPECT_EQ(Hex::Decode("01AB"), Ascii("\x01\xab"));
    // An odd number of digits is refused, not padded.
    EXPECT_FALSE(Hex::Decode("0").has_value());
    EXPECT_FALSE(Hex::Decode("0g").has_value());
}

TEST(BackendProtocolSettings, ReadsLabelsKeepsDefaultsAndRefusesBadOnes) {
    // The label has the required 20 characters, and the absent AesLabel must fall back to its
    // default.
    const auto read = BackendProtocolSettings::FromJson(R"({"HmacLabel":"abcdefghijklmnopqrst"})");
    ASSERT_TRUE(read.Ok()) << read.Error;
    EXPECT_EQ(read.Value.HmacLabel, "abcdefghijklmnopqrst");
    EXPECT_EQ(read.Value.AesLabel, BackendProtocolSettings::DefaultAesLabel);
    // Each bad text, and the words its error must hold.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"HmacLabel":"short"})", "HmacLabel must be 20 printable"},
        {R"({"AesLabel":"abcdefghijklmnopqrst"})", "AesLabel must be 19 printable"},
        {R"({"AesLabel":7})", "AesLabel must be text"},
        {R"({"AesLabel":"abcdefghijklmnopq\nr"})", "AesLabel must be 19 printable"},
        {R"({"HmacLabel":"abcdefghijklmnopqrst","AesLabel":false})", "AesLabel must be text"},
        {"[]", "one JSON object"},
        {"{", "one JSON object"},
        {"", "one JSON object"},
    };
    // The label with \n is unescaped by the JSON parser to 17 letters, a newline and an r. That is
    // the right length of 19, so it is refused only because a newline is not printable. The case
    // with a good HmacLabel shows that one valid label does not excuse the other.
    for (const auto& [text, expected] : bad) {
        SCOPED_TRACE(text);
        const auto refused = BackendProtocolSettings::FromJson(text);
        ASSERT_FALSE(refused.Ok());
        EXPECT_EQ(refused.Kind, ErrorKind::InvalidInput);
        EXPECT_NE(refused.Error.find(expected), std::string::npos) << refused.Error;
    }
    // At 25 characters the label is over its limit of 20, so an error is certain, and its text
    // must not quote the value.
    const auto secret = BackendProtocolSettings::FromJson(R"({"HmacLabel":"secret-but-too-long-label"})");
    ASSERT_FALSE(secret.Ok());
    EXPECT_EQ(secret.Error.find("secret-but"), std::string::npos) << "a label's value in an error";
    const auto missing = BackendProtocolSettings::Load("/nonexistent/BackendProtocol.json");
    ASSERT_FALSE(missing.Ok());
    // A file that cannot be opened is Io, while one with bad content is InvalidInput.
    EXPECT_EQ(missing.Kind, ErrorKind::Io);
    EXPECT_NE(missing.Error.find("/nonexistent/BackendProtocol.json"), std::string::npos);
}

TEST(BackendProtocolSettings, AFileThatDoesNotReadNamesItsPath) {
    // The process id in the name keeps test processes that run side by side from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("backend-protocol-" + std::to_string(::getpid()) + ".json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path) << R"({"AesLabel":1})";
    const auto read = BackendProtocolSettings::Load(path.string());
    // Removed before the first assertion, since a failing ASSERT returns at once and would leave
    // the file behind.
    std::filesystem::remove(path);
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.Kind, ErrorKind::InvalidInput);
    EXPECT_NE(read.Error.find("AesLabel must be text"), std::string::npos) << read.Error;
    EXPECT_NE(read.Error.find(path.string()), std::string::npos) << read.Error;
}

TEST(Aes128Cbc, MatchesTheStandardVector) {
    // NIST SP 800-38A, F.2.1 (CBC-AES128.Encrypt), first block.
    const auto key = *Hex::Decode("2b7e151628aed2a6abf7158809cf4f3c");
    const auto iv = *Hex::Decode("000102030405060708090a0b0c0d0e0f");
    const auto plain = *Hex::Decode("6bc1bee22e409f96e93d7e117393172a");
    const auto out = Aes128Cbc::Encrypt(key, iv, plain);
    ASSERT_EQ(out.size(), 32u);
    // The standard's example has no padding, so only the first block is compared; the other 16
    // bytes are the padding block.
    EXPECT_EQ(Hex::EncodeLower(std::span(out).first(16)), "7649abac8119b246cee98e9b12e9197d");
    EXPECT_EQ(Aes128Cbc::Decrypt(key, iv, out), plain);
    EXPECT_THROW((void)Aes128Cbc::Encrypt(std::span(key).first(15), iv, plain), std::invalid_argument);
}

}  // namespace
}  // namespace cb::platform::io
