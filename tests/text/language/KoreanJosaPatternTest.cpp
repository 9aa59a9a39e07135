/*
 * Exercises the choice between paired Korean particles at three levels. KoreanCodaUtil classifies
 * the final consonant of a character or of a text's tail, KoreanJosaPattern turns markers such as
 * 을(를) into one form by that class, and the last test compares those markers with the word-based
 * particles of core::KoreanJosa. Tests that go through Josa or JosaInto also depend on the current
 * language held by LocalizationManager, so they set it before calling. The rest pass text straight
 * in and need no language.
 */
#include <gtest/gtest.h>

#include "core/markup/KoreanJosa.h"
#include "text/language/KoreanCodaUtil.h"
#include "text/language/KoreanJosaPattern.h"
#include "tests/fixtures/LocalizationFixture.h"

namespace cb::text {
namespace {

// Text is UTF-8 and may hold several characters; only the last one that counts decides Expected.
struct CodaCase {
    const char* Text;
    Coda Expected;
};

// Syllables without a final consonant, with ㄹ, and with each other kind of final consonant;
// digits as they are read; anything else is unresolvable.
const CodaCase kCodaCases[] = {
    {"가", Coda::None},   {"사과", Coda::None},  {"바다", Coda::None},   {"히", Coda::None},
    {"각", Coda::Other},  {"책", Coda::Other},   {"집", Coda::Other},    {"강", Coda::Other},
    {"닭", Coda::Other},  {"밟", Coda::Other},   {"힣", Coda::Other},    {"값", Coda::Other},
    {"물", Coda::Rieul},  {"길", Coda::Rieul},   {"갈", Coda::Rieul},
    {"0", Coda::Other},   {"1", Coda::Rieul},    {"2", Coda::None},      {"3", Coda::Other},
    {"4", Coda::None},    {"5", Coda::None},     {"6", Coda::Other},     {"7", Coda::Rieul},
    {"8", Coda::Rieul},   {"9", Coda::None},     {"10", Coda::Other},    {"12", Coda::None},
    {"HP", Coda::Unresolvable}, {".", Coda::Unresolvable}, {"(", Coda::Unresolvable},
    {"", Coda::Unresolvable},   {"   ", Coda::Unresolvable}, {"ㄱ", Coda::Unresolvable},
    {"골드\n", Coda::Unresolvable},
    {"'검'", Coda::Other},      {"\"바다\"", Coda::None},   {"(보스)", Coda::None},
    {"<color=#E59C40FF>5</color>", Coda::None}, {"<b>물</b> ", Coda::Rieul},
    {"a>", Coda::Unresolvable},  // ">" without "<" is itself the result
};

// The tail is found by walking back over spaces, quotes, closing brackets and whole tags. In
// "<color=#E59C40FF>5</color>" the closing tag is passed over and 5, read 오, gives None. A newline
// is not passed over, so "골드\n" is Unresolvable although 드 alone would give None.
TEST(KoreanCodaUtilTest, ClassifiesTheTailOfEveryKindOfText) {
    for (const auto& c : kCodaCases) {
        EXPECT_EQ(KoreanCodaUtil::ClassifyTail(c.Text), c.Expected) << c.Text;
    }
}

TEST(KoreanCodaUtilTest, ClassifiesEveryFinalConsonantSlotOfOneInitialAndVowel) {
    // 가 (U+AC00) + slot: 0 none, 8 ㄹ, every other slot another final consonant.
    for (int slot = 0; slot < KoreanCodaUtil::JongseongCount; ++slot) {
        // Precomposed syllables that share an initial and a vowel are consecutive code points
        // ordered by final consonant, so adding the slot is enough: U+AC00 + 8 is U+AC08, 갈, which
        // ends in ㄹ.
        const char32_t c = KoreanCodaUtil::HangulSyllableFirst + static_cast<char32_t>(slot);
        const Coda expected = slot == 0 ? Coda::None : slot == 8 ? Coda::Rieul : Coda::Other;
        EXPECT_EQ(KoreanCodaUtil::Classify(c), expected) << slot;
    }
    EXPECT_EQ(KoreanCodaUtil::Classify(KoreanCodaUtil::HangulSyllableLast), Coda::Other);  // 힣: ㅎ
    // One code point to either side of the syllable block must already be refused; slot arithmetic
    // on it would otherwise yield a plausible but meaningless class.
    EXPECT_EQ(KoreanCodaUtil::Classify(KoreanCodaUtil::HangulSyllableFirst - 1), Coda::Unresolvable);
    EXPECT_EQ(KoreanCodaUtil::Classify(KoreanCodaUtil::HangulSyllableLast + 1), Coda::Unresolvable);
    // U'\0' is also what FindLastMeaningfulChar returns when it finds nothing, so an empty search
    // result classifies as Unresolvable without a separate check.
    EXPECT_EQ(KoreanCodaUtil::Classify(U'\0'), Coda::Unresolvable);
}

TEST(KoreanCodaUtilTest, FindsFromAStartIndexAndLastIndexOf) {
    // "사과 책": from the byte of the space the walk skips it and finds 과.
    const std::string text = "사과 책";
    // Indexes count bytes, not characters. 사 and 과 take three bytes each, so the space is byte 6
    // and 책 starts at byte 7.
    EXPECT_EQ(KoreanCodaUtil::FindLastMeaningfulChar(text, 6), U'과');
    // A start beyond the text counts as its end, while a negative start finds nothing.
    EXPECT_EQ(KoreanCodaUtil::FindLastMeaningfulChar(text, 1000), U'책');
    EXPECT_EQ(KoreanCodaUtil::FindLastMeaningfulChar(text, -1), U'\0');
    EXPECT_EQ(KoreanCodaUtil::FindLastMeaningfulChar("  ))", 3), U'\0');
    // The start index itself is included and the search runs backwards: "a<b<c" has '<' at 1 and
    // 3, so starting at 4 gives 3 and starting at 2 gives 1.
    EXPECT_EQ(KoreanCodaUtil::LastIndexOf("a<b<c", '<', 4), 3);
    EXPECT_EQ(KoreanCodaUtil::LastIndexOf("a<b<c", '<', 2), 1);
    EXPECT_EQ(KoreanCodaUtil::LastIndexOf("abc", '<', 2), -1);
}

// Expected is the whole text after processing, so a case also fails if anything outside the marker
// changes.
struct ProcessCase {
    const char* Input;
    const char* Expected;
};

// Each marker is judged by what stands before it, even across a space: in "바다이(가) 은(는)" the second
// marker follows 가 and becomes 는. Where nothing before it can be resolved, as after HP or at the
// start of the text, the form outside the brackets is kept, hence 을 and 으로.
const ProcessCase kProcessCases[] = {
    {"사과을(를)", "사과를"},
    {"책을(를)", "책을"},
    {"물을(를)", "물을"},  // ㄹ takes the consonant form of 을/를
    {"물으로(로)", "물로"},  // ...but the vowel form of 으로/로
    {"집으로(로)", "집으로"},
    {"바다으로(로)", "바다로"},
    {"길이(가)", "길이"},
    {"바다이(가) 은(는)", "바다가 는"},
    {"사과은(는)", "사과는"},
    {"사람은(는)", "사람은"},
    {"사과과(와) 배과(와) 귤과(와)", "사과와 배와 귤과"},
    {"철수아(야)", "철수야"},
    {"영숙아(야)", "영숙아"},
    {"2이(가)", "2가"},
    {"3이(가)", "3이"},
    {"10은(는)", "10은"},
    {"7으로(로)", "7로"},
    {"6으로(로)", "6으로"},
    {"HP이(가)", "HP이"},
    {"HP으로(로)", "HP으로"},
    {"<color=#E59C40FF>5</color>을(를)", "<color=#E59C40FF>5</color>를"},
    {"'검'을(를)", "'검'을"},
    {"(보스)이(가)", "(보스)가"},
    {"을(를) 얻었다", "을 얻었다"},
    {"골드을(를) 얻고 검을(를) 얻었다", "골드를 얻고 검을 얻었다"},
    {"no markers here", "no markers here"},
    {"", ""},
};

TEST(KoreanJosaPatternTest, ProcessChoosesTheFormForEveryCase) {
    for (const auto& c : kProcessCases) {
        EXPECT_EQ(KoreanJosaPattern::Process(c.Input), c.Expected) << c.Input;
    }
}

class KoreanJosaLanguageTest : public testing::LocalizationTest {};

// The language is switched within one test because it is shared state read at each call. Under
// English the marker comes back untouched, even when preceding text is given.
TEST_F(KoreanJosaLanguageTest, JosaResolvesOnlyWhileKoreanIsCurrent) {
    LocalizationManager::SetCurrentLanguage(Language::Korean);
    EXPECT_EQ(KoreanJosaPattern::Josa("골드을(를)"), "골드를");
    EXPECT_EQ(KoreanJosaPattern::Josa(""), "");
    LocalizationManager::SetCurrentLanguage(Language::English);
    EXPECT_EQ(KoreanJosaPattern::Josa("골드을(를)"), "골드을(를)");
    EXPECT_EQ(KoreanJosaPattern::Josa("을(를) 얻었다", "골드"), "을(를) 얻었다");
}

// The preceding text only decides the form and is not part of the result: 골드 ends without a final
// consonant, so "을(를) 얻었다" becomes "를 얻었다". With empty preceding text a leading marker takes the
// consonant form.
TEST_F(KoreanJosaLanguageTest, JosaWithPrecedingTextDecidesALeadingMarkerByItsEnd) {
    LocalizationManager::SetCurrentLanguage(Language::Korean);
    struct Case {
        const char* Text;
        const char* Preceding;
        const char* Expected;
    } cases[] = {
        {"을(를) 얻었다", "골드", "를 얻었다"},
        {"을(를) 얻었다", "검", "을 얻었다"},
        {"으로(로) 이동", "길", "로 이동"},
        {"을(를) 얻었다", "", "을 얻었다"},
        // A marker inside the preceding text must neither shorten the cut nor eat the text.
        {"이(가) 쓰러졌다", "슬라임을(를) 공격한 적", "이 쓰러졌다"},
        {"이(가) 쓰러졌다", "골드을(를) 가진 오리", "가 쓰러졌다"},
        {"", "골드", ""},
    };
    // In the case with 슬라임을(를), that marker resolves to 을 and loses the five bytes of "(를)". A cut
    // at the unresolved length would therefore take five bytes too many from the result.
    for (const auto& c : cases) {
        EXPECT_EQ(KoreanJosaPattern::Josa(c.Text, c.Preceding), c.Expected) << c.Preceding << "|" << c.Text;
    }
}

TEST_F(KoreanJosaLanguageTest, JosaIntoWritesOverItsBufferWhatJosaReturns) {
    struct Case {
        Language Lang;
        const char* Text;
        const char* Preceding;
    } cases[] = {
        {Language::Korean, "을(를) 얻었다", "골드"},
        {Language::Korean, "이(가) 쓰러졌다", "슬라임을(를) 공격한 적"},
        {Language::Korean, "을(를) 얻었다", ""},
        {Language::Korean, "", "골드"},
        {Language::English, "을(를) 얻었다", "골드"},
        {Language::English, "plain text", ""},
        {Language::English, "", ""},
    };
    // One buffer across the cases, holding a longer text than any case writes at the start.
    std::string out = "a leftover text longer than every case's result, which must not show";
    for (const auto& c : cases) {
        LocalizationManager::SetCurrentLanguage(c.Lang);
        KoreanJosaPattern::JosaInto(c.Text, c.Preceding, out);
        // Josa serves as the reference here and reads the same current language, so both calls
        // must stay under the language set at the top of the loop.
        EXPECT_EQ(out, KoreanJosaPattern::Josa(c.Text, c.Preceding)) << c.Preceding << "|" << c.Text;
    }
}

TEST(KoreanJosaPatternTest, ExpandMarkersForRegexAddsBothForms) {
    // Escaping comes first and expansion second, because ExpandMarkersForRegex works on the
    // escaped spelling 을\(를\). The closing brace stays as it is.
    const std::string escaped = KoreanJosaPattern::EscapeRegex("{0}을(를)");
    EXPECT_EQ(escaped, "\\{0}을\\(를\\)");
    const std::string expanded = KoreanJosaPattern::ExpandMarkersForRegex(escaped);
    // The alternatives are the literal marker and both of its forms, so the pattern matches text
    // before and after resolution. The group is non-capturing, which leaves the numbering of other
    // groups alone.
    EXPECT_NE(expanded.find("(?:" + KoreanJosaPattern::EscapeRegex("을(를)") + "|을|를)"), std::string::npos);
    const std::string two = KoreanJosaPattern::ExpandMarkersForRegex(KoreanJosaPattern::EscapeRegex("이(가) 으로(로) 이(가)"));
    EXPECT_EQ(two, "(?:이\\(가\\)|이|가)\\ (?:으로\\(로\\)|으로|로)\\ (?:이\\(가\\)|이|가)");
}

// The markers and core::KoreanJosa share the syllable rule and the forms: after a Hangul
// syllable they choose alike. They part on purpose elsewhere: the markers read 0 as 영 (a
// consonant) and 1, 7, 8 as ending in ㄹ, and take the consonant form after Latin letters.
TEST(KoreanJosaPatternTest, MarkersAndWordParticlesAgreeAfterHangulAndPartWhereTheRulesDiffer) {
    using core::KoreanJosa;
    // A marker function returns the whole text while a word function returns just the particle, so
    // the word is put in front of the latter before comparing.
    struct Shared {
        const char* Marker;
        std::string_view (*Word)(std::string_view);
    } const shared[] = {{"을(를)", &KoreanJosa::Eul}, {"이(가)", &KoreanJosa::I}, {"은(는)", &KoreanJosa::Eun},
                        {"과(와)", &KoreanJosa::Wa},  {"으로(로)", &KoreanJosa::Euro}};
    // The words cover no final consonant, ㄹ and other consonants. 서울 and 물 matter most for 으로(로),
    // where ㄹ sides with the vowel form and yields 로.
    for (const char* word : {"사과", "책", "서울", "물", "집", "바다", "값", "힣"}) {
        for (const auto& p : shared) {
            const std::string marked = std::string(word) + p.Marker;
            EXPECT_EQ(KoreanJosaPattern::Process(marked), std::string(word) + std::string(p.Word(word)))
                << marked;
        }
    }
    // MarkerResult is a full text and WordParticle a bare particle, so the two columns are not
    // compared with each other. For 7 they part: the marker gives 로, the word function 으로.
    struct Differs {
        const char* Word;
        const char* Marker;
        const char* MarkerResult;
        std::string_view (*Particle)(std::string_view);
        const char* WordParticle;
    } const differs[] = {
        {"0", "과(와)", "0과", &KoreanJosa::Wa, "와"},
        {"7", "으로(로)", "7로", &KoreanJosa::Euro, "으로"},
        {"HP", "을(를)", "HP을", &KoreanJosa::Eul, "를"},
        {"(보스)", "이(가)", "(보스)가", &KoreanJosa::I, "가"},
    };
    for (const auto& d : differs) {
        EXPECT_EQ(KoreanJosaPattern::Process(std::string(d.Word) + d.Marker), d.MarkerResult) << d.Word;
        EXPECT_EQ(d.Particle(d.Word), d.WordParticle) << d.Word;
    }
}

}  // namespace
}  // namespace cb::text
