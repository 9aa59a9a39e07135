#include <cstdint>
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

}  // namespace
}  // namespace cb::text
