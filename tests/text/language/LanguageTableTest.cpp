/*
 * Covers the smaller parts around a language table: building keys, mapping languages to codes and
 * cultures, formatting dates, collecting numbered lines and parsing one sheet. Most of the tests
 * are tables of inputs and expected results. Those using LocalizationTest load a small table
 * first, because date formats and runtime lines are looked up in the current language. The common
 * rule is that bad or absent input yields an empty result or a fallback.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/base/Log.h"

#include "text/language/DateText.h"
#include "text/language/DisplayLanguage.h"
#include "text/language/LanguageDataParser.h"
#include "text/language/LocalizationKey.h"
#include "text/language/LocalizedLines.h"
#include "tests/fixtures/LocalizationFixture.h"

namespace cb::text {
namespace {

using testing::LocalizationTest;
using platform::localization::SystemLanguage;

// The second argument of For ends up last: table, then the parts, then that name. ForField puts
// the field between the parts and the last name. No parts at all, or one empty piece, gives no
// key. Dots inside a part are not escaped, so the part "a.b" yields the same key as the parts a
// and b.
TEST(LocalizationKeyTest, JoinsPartsOrGivesNone) {
    struct Case {
        std::optional<std::string> Actual;
        std::optional<std::string> Expected;
    } cases[] = {
        {LocalizationKey::For("Card", "DisplayName", {"C1"}), "Card.C1.DisplayName"},
        {LocalizationKey::For("Card_Ability", "Description", "C1", 2), "Card_Ability.C1.2.Description"},
        {LocalizationKey::For("TrainingAdvance", "advancement", "x", -3), "TrainingAdvance.x.-3.advancement"},
        {LocalizationKey::ForField("ShopProd_Currency", "Price", "DisplayText", {"101"}),
         "ShopProd_Currency.101.Price.DisplayText"},
        {LocalizationKey::For("Card", "DisplayName", {"a.b"}), "Card.a.b.DisplayName"},
        {LocalizationKey::For("Card", "DisplayName", {""}), std::nullopt},
        {LocalizationKey::For("", "DisplayName", {"x"}), std::nullopt},
        {LocalizationKey::For("Card", "", {"x"}), std::nullopt},
        {LocalizationKey::For("Card", "DisplayName", {}), std::nullopt},
        {LocalizationKey::For("Card", "DisplayName", {"a", ""}), std::nullopt},
        {LocalizationKey::For("Card", "DisplayName", "", 1), std::nullopt},
        {LocalizationKey::ForField("ShopProd_Currency", "Price", "", {"101"}), std::nullopt},
        {LocalizationKey::ForField("ShopProd_Currency", "Price", "DisplayText", {}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Expected.value_or("(none)");
    const std::vector<std::string> parts = {"C1", "2"};
    // A list of parts must give the same key as the overload taking an id and an index.
    EXPECT_EQ(LocalizationKey::For("Card_Ability", "Description", parts), "Card_Ability.C1.2.Description");
}

// Each lookup has its own answer for an unsupported language: CodeOf gives an empty text,
// NativeNameOf returns the code it was given, SystemOf falls back to Korean, and CultureOf to the
// invariant culture.
TEST_F(LocalizationTest, DisplayLanguagesMapCodesNamesAndSystems) {
    ASSERT_EQ(DisplayLanguage::Supported().size(), 2u);
    EXPECT_EQ(DisplayLanguage::Supported()[0], (SupportedLanguage{"ko-KR", "한국어", SystemLanguage::Korean}));
    EXPECT_EQ(DisplayLanguage::Supported()[1], (SupportedLanguage{"en-US", "English", SystemLanguage::English}));
    EXPECT_EQ(DisplayLanguage::CodeOf(SystemLanguage::English), "en-US");
    EXPECT_EQ(DisplayLanguage::CodeOf(SystemLanguage::Japanese), "");
    EXPECT_EQ(DisplayLanguage::NativeNameOf("ja-JP"), "ja-JP");
    EXPECT_EQ(DisplayLanguage::NativeNameOf("ko-KR"), "한국어");
    EXPECT_EQ(DisplayLanguage::SystemOf("ja-JP"), SystemLanguage::Korean);
    EXPECT_EQ(DisplayLanguage::SystemOf("en-US"), SystemLanguage::English);
    EXPECT_FALSE(DisplayLanguage::IsSupported(""));
    EXPECT_FALSE(DisplayLanguage::IsSupported("en-us"));  // ordinal
    EXPECT_EQ(&DisplayLanguage::CultureOf("ja-JP"), &CultureData::Invariant());
    EXPECT_EQ(DisplayLanguage::CultureOf("ko-KR").Name, "ko-KR");

    // A supported current language wins, then a supported device language, then Korean. Japanese
    // on a French device therefore resolves to ko-KR, while English on a Korean device stays
    // en-US.
    struct Case {
        SystemLanguage Current;
        SystemLanguage Device;
        const char* Expected;
    } cases[] = {
        {SystemLanguage::Japanese, SystemLanguage::English, "en-US"},
        {SystemLanguage::Japanese, SystemLanguage::Korean, "ko-KR"},
        {SystemLanguage::Japanese, SystemLanguage::French, "ko-KR"},
        {SystemLanguage::English, SystemLanguage::Korean, "en-US"},
        {SystemLanguage::Korean, SystemLanguage::English, "ko-KR"},
    };
    for (const auto& c : cases) {
        system.SetDeviceLanguage(c.Device);
        EXPECT_EQ(DisplayLanguage::Resolve(c.Current), c.Expected);
        // Cultures are shared objects, so the addresses must match and not just the names.
        EXPECT_EQ(&DisplayLanguage::CultureOfResolved(c.Current), &DisplayLanguage::CultureOf(c.Expected));
    }
}

// Fixes the offset from UTC at nine hours, so the expected times do not depend on the time zone of
// the machine running the tests.
class DateTextTest : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        DateText::SetUtcOffsetProvider([](std::chrono::sys_seconds) { return std::chrono::hours(9); });
    }
    void TearDown() override {
        // The provider is static and would outlive the test, so it is cleared for the tests that
        // follow.
        DateText::SetUtcOffsetProvider({});
        LocalizationTest::TearDown();
    }
};

TEST_F(DateTextTest, FallbackFormatsInKoreanWithoutATableEntry) {
    Load(R"({"LocalizationTable": []})", Language::Korean);
    // 2024-03-05 05:07 UTC is 14:07 in UTC+9.
    const auto utc = DateTimeValue::FromFields(2024, 3, 5, 5, 7, 0, DateTimeKind::Utc);
    // The two fallback formats pad differently: the date writes the day with two digits, 05일, and
    // the date with time writes 5일.
    EXPECT_EQ(DateText::FormatDate(utc), "2024년 3월 05일");
    EXPECT_EQ(DateText::FormatDateTime(utc), "3월 5일 14:07");
    const auto local = DateTimeValue::FromFields(2024, 3, 5, 14, 7, 0, DateTimeKind::Local);
    EXPECT_EQ(DateText::FormatDateTime(local), "3월 5일 14:07");  // already local: not shifted again
    // 20:00 on 31 December plus nine hours is 05:00 on 1 January, so the shift must carry into
    // day, month and year.
    const auto unspecified = DateTimeValue::FromFields(2024, 12, 31, 20, 0, 0, DateTimeKind::Unspecified);
    EXPECT_EQ(DateText::FormatDate(unspecified), "2025년 1월 01일");  // taken as UTC
}

TEST_F(DateTextTest, LocalizedFormatsFollowTheCulture) {
    // The raw string needs the delimiter J because the format "yyyy/MM/dd (ddd)" contains a
    // closing bracket followed by a quote, which would end a plain raw string.
    Load(R"J({"LocalizationTable": [
        {"Key": "Code.Common.DateFormat", "ko-KR": "yyyy/MM/dd (ddd)", "en-US": "dddd, MMM d, yyyy"},
        {"Key": "Code.Common.DateTimeFormat", "ko-KR": "tt h:mm", "en-US": "h:mm tt"}]})J",
         Language::English);
    const auto date = DateTimeValue::FromFields(2024, 3, 5, 14, 7, 0, DateTimeKind::Local);
    EXPECT_EQ(DateText::FormatDate(date), "Tuesday, Mar 5, 2024");
    EXPECT_EQ(DateText::FormatDateTime(date), "2:07 PM");
    // The same date is formatted again after the switch, so a format or culture remembered from
    // English would show here.
    ASSERT_TRUE(Run(LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    EXPECT_EQ(DateText::FormatDate(date), "2024-03-05 (화)");  // "/" is the culture's separator
    EXPECT_EQ(DateText::FormatDateTime(date), "오후 2:07");
}

TEST_F(DateTextTest, AMalformedLocalizedFormatFallsBackAndLogs) {
    // The quoted literal is never closed, so the pattern is rejected. The caller still gets the
    // Korean fallback text, and one warning is logged.
    Load(R"({"LocalizationTable": [{"Key": "Code.Common.DateFormat", "ko-KR": "yyyy 'unterminated"}]})",
         Language::Korean);
    log::LogCapture capture;
    const auto date = DateTimeValue::FromFields(2024, 3, 5, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(DateText::FormatDate(date), "2024년 3월 05일");
    EXPECT_EQ(capture.Count(log::Level::Warning, "[DateText]"), 1);
}

TEST(CultureDataTest, CustomAndStandardPatterns) {
    // Five past midnight on a Monday, with 42 milliseconds. Hour 0 must print as 12 with h and as
    // 00 with HH, and 42 must be padded to 042 by fff.
    const CivilDateTime d{2009, 6, 1, 0, 5, 9, 42};
    // A single letter is a standard pattern, so "d" means the short date, and "%d" is needed to
    // get the day number alone. Backslashes keep o and f literal in "\\o\\f".
    struct Case {
        const CultureData& Culture;
        const char* Format;
        const char* Expected;
    } cases[] = {
        {CultureData::Invariant(), "yyyy-MM-dd HH:mm:ss.fff", "2009-06-01 00:05:09.042"},
        {CultureData::English(), "d", "6/1/2009"},
        {CultureData::English(), "h:mm tt", "12:05 AM"},
        {CultureData::English(), "MMMM dd, yy", "June 01, 09"},
        {CultureData::English(), "'Day' d \\o\\f M", "Day 1 of 6"},
        {CultureData::Korean(), "D", "2009년 6월 1일 월요일"},
        {CultureData::Korean(), "MMM", "6월"},
        {CultureData::Korean(), "t", "오전 12:05"},
        {CultureData::Korean(), "yyyy/M/d", "2009-6-1"},
        {CultureData::Invariant(), "%d", "1"},
    };
    for (const auto& c : cases) {
        std::string error;
        // FormatDate runs before the argument of value_or is built, so error is already filled in
        // and a failure prints the reason in place of the text.
        EXPECT_EQ(c.Culture.FormatDate(d, c.Format, &error).value_or("error: " + error), c.Expected) << c.Format;
    }
    // An unknown single letter and a backslash with nothing after it are refused with an empty
    // optional. The error argument may be left out.
    EXPECT_FALSE(CultureData::Invariant().FormatDate(d, "q").has_value());
    EXPECT_FALSE(CultureData::Invariant().FormatDate(d, "yyyy\\").has_value());
}

TEST(LocalizedLinesTest, StopsAtTheFirstMissingOrEmptyLine) {
    const std::map<std::string, std::string> texts = {
        {"Help.H1.0.Body", "first"}, {"Help.H1.1.Body", "second"}, {"Help.H1.3.Body", "fourth"},
        {"Help.H2.0.Body", ""},      {"Help.H2.1.Body", "unreached"},
    };
    // Reports a missing key as no value and an empty text as an empty string, so that both ways of
    // ending the scan are tried.
    const auto resolve = [&](std::string_view key) -> std::optional<std::string> {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    EXPECT_EQ(LocalizedLines::Scan("Help", "Body", "H1", resolve), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(LocalizedLines::Scan("Help", "Body", "H2", resolve).empty());
    EXPECT_TRUE(LocalizedLines::Scan("Help", "Body", "", resolve).empty());
}

TEST_F(LocalizationTest, RuntimeLinesSkipMissingEntries) {
    Load(R"({"LocalizationTable": [
        {"Key": "Help.H1.0.Body", "ko-KR": "하나"}, {"Key": "Help.H1.1.Body", "ko-KR": "둘"},
        {"Key": "Help.H1.2.Body", "ko-KR": ""}, {"Key": "Help.H1.3.Body", "ko-KR": "넷"}]})",
         Language::Korean);
    // The empty entry at 2 ends the scan, so 넷 at 3 is left out.
    EXPECT_EQ(LocalizedLines::Scan("Help", "Body", "H1"), (std::vector<std::string>{"하나", "둘"}));
    EXPECT_EQ(LocalizedLines::ResolveRuntime("Help.H1.2.Body"), std::nullopt);  // shows the marker
    EXPECT_EQ(LocalizedLines::ResolveRuntime("Nope"), std::nullopt);
}

TEST(LanguageDataParserTest, ReadsOneSheet) {
    const char* json = R"({
      "LocalizationTable": [
        {"Key": "A", "ko-KR": "가", "en-US": "a", "#stale": "old"},
        {"Key": "N", "ko-KR": 5, "en-US": null, "flag": true, "f": 1.5},
        {"Key": "", "ko-KR": "skipped"},
        {"ko-KR": "no key"},
        "not a row",
        {"Key": "A", "ko-KR": "나중"}
      ],
      "Other": [{"Key": "B", "ko-KR": "b"}]
    })";
    const auto sheet = LanguageDataParser::Parse(json, "LocalizationTable");
    // Only A and N remain; the rows with an empty key, without a key, or that are not objects are
    // passed over without stopping the parse.
    ASSERT_EQ(sheet.size(), 2u);
    EXPECT_EQ(sheet.at("A").at("ko-KR"), "나중");  // a later row replaces an earlier one
    EXPECT_FALSE(sheet.at("A").count("#stale"));
    EXPECT_EQ(sheet.at("N").at("ko-KR"), "5");
    // A null column is kept without a value; at() would throw if the column had been dropped.
    EXPECT_EQ(sheet.at("N").at("en-US"), std::nullopt);
    // Values that are not text are converted to it, with true written as "True".
    EXPECT_EQ(sheet.at("N").at("flag"), "True");
    EXPECT_EQ(sheet.at("N").at("f"), "1.5");
    EXPECT_EQ(LanguageDataParser::Parse(json, "Other").size(), 1u);

    // Blank text, an array at the root, a sheet that is an object, a cut-off array and text that
    // is not JSON each give an empty result, the same as an unknown or empty sheet name.
    const char* empties[] = {"", "   ", "[1,2]", R"({"LocalizationTable": {"Key": "A"}})", R"({"LocalizationTable": [)",
                             "not json"};
    for (const char* broken : empties) EXPECT_TRUE(LanguageDataParser::Parse(broken, "LocalizationTable").empty()) << broken;
    EXPECT_TRUE(LanguageDataParser::Parse(json, "").empty());
    EXPECT_TRUE(LanguageDataParser::Parse(json, "Missing").empty());
}

}  // namespace
}  // namespace cb::text
