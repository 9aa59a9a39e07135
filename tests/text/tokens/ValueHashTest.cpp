#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "text/tokens/ValueHash.h"

namespace cb::text {
namespace {

// Summaries print these hashes and tests pin them: every text length (whole steps of the loop and
// each remainder) must give 64-bit FNV-1a over the length's eight bytes, then the text's bytes.
// The expected values were computed apart from this code.
TEST(ValueHashTest, TextsHashAsFnv1aOverTheirLengthThenTheirBytes) {
    struct Case {
        std::string_view text;
        uint64_t hash;
    };
    const Case cases[] = {
        {"", 0x4c400261cc9981dfULL},      {"a", 0x96dbb6d1143cefedULL},           {"abc", 0xcaa94ff56fa55374ULL},
        {"abcd", 0x22fdb873b1a519d3ULL},  {"abcde", 0xea8f0b1a2b331381ULL},       {"record.kind", 0x1159902ae8eff70bULL},
        {"카드", 0xb6efd3cdbdc65d5cULL},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueHash("kind").Add(c.text).Value(), c.hash) << c.text;
}

TEST(ValueHashTest, NumbersAndSplitTextsHashApart) {
    EXPECT_EQ(ValueHash("kind").Add(int64_t{-3}).Value(), 0x098ac0c774719c15ULL);
    EXPECT_EQ(ValueHash("kind").Add("ab").Add("c").Value(), 0x1889bcd697fb53a0ULL);
    EXPECT_EQ(ValueHash("kind").Add("a").Add("bc").Value(), 0x75dc17ee248b557cULL);
    EXPECT_EQ(ValueHash("kind").Add(0.0f).Value(), ValueHash("kind").Add(-0.0f).Value());
}

// Byte-serial FNV-1a over the kind's length word and bytes, then the number's eight bytes lowest
// first: the hash as defined, apart from the shortcuts the class takes.
uint64_t SerialHash(std::string_view kind, uint64_t word) {
    uint64_t state = 0xcbf29ce484222325ULL;
    const auto step = [&](uint8_t byte) { state = (state ^ byte) * 0x100000001b3ULL; };
    const auto stepWord = [&](uint64_t value) {
        for (int i = 0; i < 8; ++i) step(static_cast<uint8_t>(value >> (8 * i)));
    };
    stepWord(kind.size());
    for (const char c : kind) step(static_cast<uint8_t>(c));
    stepWord(word);
    return state;
}

// A number's high zero bytes may be taken together, but only where they are zero: every width
// of number around the byte boundaries, negative ones (no zero byte) and the extremes.
TEST(ValueHashTest, NumbersOfEveryWidthHashAsTheirEightBytes) {
    const int64_t cases[] = {0,           1,           0x7f,       0xff,      0x100,     0x1ff,      0xffff,     0x10000,
                             0x7fffffff,  0x80000000LL, 1LL << 56, -1,        -256,      INT64_MIN,  INT64_MAX};
    for (const int64_t value : cases)
        EXPECT_EQ(ValueHash("kind").Add(value).Value(), SerialHash("kind", static_cast<uint64_t>(value))) << value;
    // A float hashes as its four bytes widened, so its word has four zero high bytes.
    EXPECT_EQ(ValueHash("kind").Add(1.5f).Value(), SerialHash("kind", 0x3fc00000u));
    // A text's length is a word too: one of 256 bytes has a second length byte.
    const std::string_view kind("kind");
    for (const size_t length : {size_t{255}, size_t{256}, size_t{300}}) {
        const std::string text(length, 'x');
        uint64_t expected = SerialHash(kind, length);
        for (size_t i = 0; i < length; ++i) expected = (expected ^ uint8_t{'x'}) * 0x100000001b3ULL;
        EXPECT_EQ(ValueHash(kind).Add(std::string_view(text)).Value(), expected) << length;
    }
}

// Texts may be taken several bytes a step: every length around those steps, of bytes that all
// differ (so a byte read out of place or out of order shows) and with high bits set.
TEST(ValueHashTest, TextsOfEveryLengthHashTheirBytesInOrder) {
    std::string text;
    for (size_t length = 0; length <= 33; ++length) {
        uint64_t expected = SerialHash("kind", length);
        for (const char c : text) expected = (expected ^ static_cast<uint8_t>(c)) * 0x100000001b3ULL;
        EXPECT_EQ(ValueHash("kind").Add(std::string_view(text)).Value(), expected) << length;
        text.push_back(static_cast<char>(0xf1 - 7 * length));
    }
}

}  // namespace
}  // namespace cb::text
