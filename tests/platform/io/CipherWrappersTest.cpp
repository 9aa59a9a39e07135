// Known answers of the AES-256-CBC, HMAC-SHA256 and secure random wrappers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/io/Aes256Cbc.h"
#include "platform/io/HmacSha256.h"
#include "platform/io/SecureRandom.h"

namespace cb::platform::io {
namespace {

// Checks the cipher, HMAC and random wrappers against published vectors and against properties
// their output must have. The helpers turn hex or text literals into byte vectors, and the AES
// tests share one constant key, IV, text and cipher text. Two kinds of failure are kept apart: a
// key or IV of the wrong size throws, while unusable cipher text gives an empty optional. Random
// output has no expected value, so it is judged by its form, by the absence of repeats and by
// counts over many samples.
std::vector<uint8_t> Hex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

std::vector<uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt), first two blocks.
const auto kKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const auto kIv = Hex("000102030405060708090a0b0c0d0e0f");
const auto kPlain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
// Two blocks without padding, so what Encrypt returns for kPlain is 16 bytes longer than this.
const auto kCipher = Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");

TEST(Aes256Cbc, MatchesTheStandardVectorsAndAddsOnePaddingBlock) {
    const auto out = Aes256Cbc::Encrypt(kKey, kIv, kPlain);
    ASSERT_EQ(out.size(), 48u);  // a whole block of padding follows a whole-block text
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 32), kCipher);
    const auto back = Aes256Cbc::Decrypt(kKey, kIv, out);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, kPlain);
}

TEST(Aes256Cbc, PadsShortAndEmptyTexts) {
    EXPECT_EQ(Aes256Cbc::Encrypt(kKey, kIv, {}).size(), 16u);
    EXPECT_EQ(Aes256Cbc::Encrypt(kKey, kIv, Text("abc")).size(), 16u);
    // 17 characters need a second block: 15 bytes of padding bring them to 32.
    EXPECT_EQ(Aes256Cbc::Encrypt(kKey, kIv, Text("0123456789abcdefX")).size(), 32u);
    const auto empty = Aes256Cbc::Decrypt(kKey, kIv, Aes256Cbc::Encrypt(kKey, kIv, {}));
    // Decrypting to nothing is a success with zero bytes, not the empty optional of a refusal.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(Aes256Cbc, RefusesMalformedCipherTexts) {
    const auto good = Aes256Cbc::Encrypt(kKey, kIv, Text("hello"));
    // Even an empty text encrypts to 16 bytes, so cipher text of length zero cannot be genuine.
    EXPECT_FALSE(Aes256Cbc::Decrypt(kKey, kIv, {}).has_value());
    EXPECT_FALSE(Aes256Cbc::Decrypt(kKey, kIv, std::span(good).first(15)).has_value());
    // Without its padding block the last block of a whole-block text decrypts to data bytes,
    // whose last byte is not a valid padding length.
    const auto whole = Aes256Cbc::Encrypt(kKey, kIv, kPlain);
    // kPlain ends in 0x51, which is 81 and far above the largest padding length, 16.
    EXPECT_FALSE(Aes256Cbc::Decrypt(kKey, kIv, std::span(whole).first(32)).has_value());
}

TEST(Aes256Cbc, WrongKeyOrVectorSizesAreCallerFaults) {
    EXPECT_THROW((void)Aes256Cbc::Encrypt(std::span(kKey).first(31), kIv, {}), std::invalid_argument);
    EXPECT_THROW((void)Aes256Cbc::Encrypt(kKey, std::span(kIv).first(8), {}), std::invalid_argument);
    // The cipher text is well formed, so the missing IV is the only reason to throw.
    EXPECT_THROW((void)Aes256Cbc::Decrypt(kKey, {}, kCipher), std::invalid_argument);
}

// RFC 4231 test cases 1 and 2.
TEST(HmacSha256, MatchesTheStandardVectors) {
    // Parentheses matter here: they make 20 bytes of 0x0b, where braces would make a vector of the
    // two bytes 20 and 0x0b.
    const auto tag1 = HmacSha256::Compute(std::vector<uint8_t>(20, 0x0b), Text("Hi There"));
    EXPECT_EQ(std::vector<uint8_t>(tag1.begin(), tag1.end()),
              Hex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"));
    const auto tag2 = HmacSha256::Compute(Text("Jefe"), Text("what do ya want for nothing?"));
    EXPECT_EQ(std::vector<uint8_t>(tag2.begin(), tag2.end()),
              Hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
}

TEST(HmacSha256, VerifyRefusesAChangedTagOrAWrongLength) {
    const auto key = Text("Jefe");
    const auto data = Text("what do ya want for nothing?");
    auto tag = HmacSha256::Compute(key, data);
    EXPECT_TRUE(HmacSha256::Verify(key, data, tag));
    // A correct but cut tag is refused; matching the bytes that are present is not enough.
    EXPECT_FALSE(HmacSha256::Verify(key, data, std::span(tag).first(31)));
    // Changes one bit of the last byte, so a comparison that stops early would miss it.
    tag[31] ^= 0x01;
    EXPECT_FALSE(HmacSha256::Verify(key, data, tag));
}

TEST(SecureRandom, FillsBuffersWithDifferentBytesEachTime) {
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 8; ++i) seen.insert(SecureRandom::Bytes(16));
    EXPECT_EQ(seen.size(), 8u);  // 128-bit collisions do not happen
    EXPECT_TRUE(SecureRandom::Bytes(0).empty());
}

// A version-4 GUID: the version nibble is 4 and the variant bits are 10; the other 122 bits are
// the generator's, so over a few hundred ids each of them is seen both set and clear.
TEST(SecureRandom, NewGuidIsVersionFourWithEveryOtherBitRandom) {
    // The fixed 4 opens the third group, and 8, 9, a and b are the four digits whose top two bits
    // are 10.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    // Counts for each bit how many ids had it set; bit 0 is the highest bit of the first digit.
    std::array<int, 128> ones{};
    constexpr int kCount = 256;
    for (int i = 0; i < kCount; ++i) {
        const std::string guid = SecureRandom::NewGuid();
        // Stops on a malformed id, because the loop below relies on 32 hex digits being left once
        // the hyphens are gone.
        ASSERT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
        std::string hex = guid;
        std::erase(hex, '-');
        for (std::size_t nibble = 0; nibble < 32; ++nibble) {
            const int value = std::stoi(hex.substr(nibble, 1), nullptr, 16);
            // Takes the digit's highest bit first. The version digit is nibble 12 with value 4,
            // binary 0100, so of bits 48 to 51 only 49 is counted.
            for (int bit = 0; bit < 4; ++bit) ones[nibble * 4 + static_cast<std::size_t>(bit)] += (value >> (3 - bit)) & 1;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCount));
    for (std::size_t bit = 0; bit < ones.size(); ++bit) {
        // Bits 48 to 51 are the version digit, and 64 and 65 are the top two bits of nibble 16,
        // the variant.
        const bool fixed = (bit >= 48 && bit < 52) || bit == 64 || bit == 65;
        if (fixed) continue;
        // A truly random bit would be the same in all 256 ids with a chance of 1 in 2 to the power
        // 255, so a failure here means a bit that is stuck.
        EXPECT_GT(ones[bit], 0) << "bit " << bit << " never set";
        EXPECT_LT(ones[bit], kCount) << "bit " << bit << " never clear";
    }
}

}  // namespace
}  // namespace cb::platform::io
