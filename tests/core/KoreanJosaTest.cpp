#include "core/markup/KoreanJosa.h"

#include <gtest/gtest.h>

namespace cb::core {
namespace {

TEST(KoreanJosaTest, ParticlesFollowTheLastSyllable) {
    struct Case {
        const char* word;
        const char* eul;
        const char* i;
        const char* eun;
        const char* wa;
        const char* euro;
    };
    const Case cases[] = {
        {"사과", "를", "가", "는", "와", "로"},    // vowel ending
        {"책", "을", "이", "은", "과", "으로"},    // final ㄱ
        {"서울", "을", "이", "은", "과", "로"},    // final ㄹ
        {"집", "을", "이", "은", "과", "으로"},    // final ㅂ
        {"바다", "를", "가", "는", "와", "로"},
        {"3", "을", "이", "은", "과", "으로"},      // digits read aloud
        {"2", "를", "가", "는", "와", "로"},
        {"0", "를", "가", "는", "와", "로"},
        {"7", "을", "이", "은", "과", "으로"},      // ㄹ of 칠 is not seen: 으로
        {"HP", "를", "가", "는", "와", "로"},      // Latin counts as a vowel
        {"", "를", "가", "는", "와", "로"},
        {"검(劍)", "를", "가", "는", "와", "로"},  // closing bracket
        {"ㄱ", "를", "가", "는", "와", "로"},      // lone jamo
        {"힣", "을", "이", "은", "과", "으로"},    // last syllable of the block (final ㅎ)
        {"가", "를", "가", "는", "와", "로"},      // first syllable of the block
        {"\xED\x9E", "를", "가", "는", "와", "로"},  // truncated UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(KoreanJosa::Eul(c.word), c.eul);
        EXPECT_EQ(KoreanJosa::I(c.word), c.i);
        EXPECT_EQ(KoreanJosa::Eun(c.word), c.eun);
        EXPECT_EQ(KoreanJosa::Wa(c.word), c.wa);
        EXPECT_EQ(KoreanJosa::Euro(c.word), c.euro);
    }
}

TEST(KoreanJosaTest, RieulFinalIsHangulOnly) {
    EXPECT_TRUE(KoreanJosa::HasRieulFinal("서울"));
    EXPECT_TRUE(KoreanJosa::HasRieulFinal("물"));
    EXPECT_FALSE(KoreanJosa::HasRieulFinal("물건"));
    EXPECT_FALSE(KoreanJosa::HasRieulFinal("1"));
    EXPECT_FALSE(KoreanJosa::HasRieulFinal(""));
    EXPECT_TRUE(KoreanJosa::HasFinalConsonant("1"));
    EXPECT_FALSE(KoreanJosa::HasFinalConsonant("a"));
}

}  // namespace
}  // namespace cb::core
