/*
 * Checks two tools that read language data without a running game: LanguageCoverage compares the
 * language sheet with the keys that spec columns call for, and LocalizationLint compares the texts
 * of the languages with each other and with a font's characters, and collects text keys from
 * documents and source code. Each test builds its own input and shares no state with the others.
 * Findings are mostly compared as whole lists, so their order and their exact wording are part of
 * what is held.
 */
#include <gtest/gtest.h>

#include "text/language/LanguageCoverage.h"
#include "text/language/LocalizationLint.h"

namespace cb::text {
namespace {

// Without a stale note the "#stale" column is absent, not empty. The ko-KR column is always set,
// even when it holds no text.
LanguageRow Row(std::optional<std::string> ko, std::optional<std::string> stale = std::nullopt) {
    LanguageRow row;
    row["ko-KR"] = std::move(ko);
    if (stale) row["#stale"] = std::move(stale);
    return row;
}

// A key is built from the column's sheet, the row's id and the column's name, as in
// "Card.C1.DisplayName". C1 is declared twice and one row has an empty id; neither adds a finding.
TEST(LanguageCoverageTest, CellColumns) {
    LanguageSheet sheet;
    sheet["Card.C1.DisplayName"] = Row("검");
    sheet["Card.C2.DisplayName"] = Row("");
    sheet["Card.C3.DisplayName"] = Row("");   // not describable: no finding
    sheet["Card.Gone.DisplayName"] = Row("옛 카드");
    sheet["Card.C1.Name"] = Row("undeclared");  // no column declares it: no orphan
    // The spaces around the note are trimmed before it goes into the finding.
    sheet["Code.X"] = Row("x", "  번역 확인 필요 ");
    const std::vector<LocalizedColumn> columns = {
        {"Card", "DisplayName", false, {{{"C1"}, true}, {{"C2"}, true}, {{"C3"}, false}, {{"C4"}, true}, {{"C1"}, true}, {{""}, true}}},
    };
    // Code.X is in the sheet as well and passes; Local.Only exists only here, so a pull from the
    // sheet would remove it.
    const std::set<std::string, std::less<>> local = {"Code.X", "Local.Only"};
    const auto findings = LanguageCoverage::Check(columns, sheet, local);
    const std::vector<CoverageFinding> expected = {
        {CoverageKind::BlankKo, "Card.C2.DisplayName", "ko-KR 비어 있음"},
        {CoverageKind::NoEntry, "Card.C4.DisplayName", "언어 시트에 키 없음"},
        {CoverageKind::Orphan, "Card.Gone.DisplayName", "스펙에 대응하는 행이 없음"},
        {CoverageKind::Stale, "Code.X", "#stale 번역 확인 필요"},
        {CoverageKind::WouldDelete, "Local.Only", "시트에 없어 Pull 이 삭제함"},
    };
    EXPECT_EQ(findings, expected);
    EXPECT_EQ(findings[0].Severity(), CoverageSeverity::Error);
    EXPECT_EQ(findings[1].Severity(), CoverageSeverity::Warn);
    EXPECT_EQ(findings[4].Severity(), CoverageSeverity::Error);
    EXPECT_EQ(findings[0].ToString(), "[BlankKo] Card.C2.DisplayName — ko-KR 비어 있음");
    // Without a detail text the dash is left out too.
    EXPECT_EQ((CoverageFinding{CoverageKind::Orphan, "K", ""}).ToString(), "[Orphan] K");
    // A kind outside the enum's members must still give a severity, and it gives the milder one.
    EXPECT_EQ((CoverageFinding{static_cast<CoverageKind>(42), "K", ""}).Severity(), CoverageSeverity::Warn);
}

TEST(LanguageCoverageTest, LineColumns) {
    struct Case {
        std::vector<int> Filled;  // line numbers with text
        std::vector<int> Empty;   // line numbers present but empty
        bool Describable;
        std::vector<CoverageFinding> Expected;
    };
    const std::vector<Case> cases = {
        {{0, 2}, {1}, true,
         {{CoverageKind::Gap, "Help.H.1.Body", "빈 줄 뒤 2번 줄까지 차 있음 — 게임이 여기서 끊는다"}}},
        {{3}, {}, true,
         {{CoverageKind::Gap, "Help.H.0.Body", "빈 줄 뒤 3번 줄까지 차 있음 — 게임이 여기서 끊는다"},
          {CoverageKind::Gap, "Help.H.1.Body", "빈 줄 뒤 3번 줄까지 차 있음 — 게임이 여기서 끊는다"},
          {CoverageKind::Gap, "Help.H.2.Body", "빈 줄 뒤 3번 줄까지 차 있음 — 게임이 여기서 끊는다"}}},
        {{0, 1}, {}, true, {}},
        {{}, {0}, true, {{CoverageKind::NoLines, "Help.H.0.Body", "찬 줄 없음"}}},
        {{}, {}, true, {{CoverageKind::NoLines, "Help.H.0.Body", "줄 없음"}}},
        {{}, {}, false, {}},
        {{3}, {}, false, {}},
    };
    for (const auto& c : cases) {
        LanguageSheet sheet;
        for (int n : c.Filled) sheet["Help.H." + std::to_string(n) + ".Body"] = Row("줄");
        for (int n : c.Empty) sheet["Help.H." + std::to_string(n) + ".Body"] = Row("");
        sheet["Help.H.x.Body"] = Row("not a line number");  // not a line key: an orphan
        sheet["Help.Other.0.Body"] = Row("other row");       // lines of a row without spec row
        const std::vector<LocalizedColumn> columns = {{"Help", "Body", true, {{{"H"}, c.Describable}}}};
        // No set of local keys is passed, so nothing can be reported as about to be deleted.
        auto findings = LanguageCoverage::Check(columns, sheet);
        std::vector<CoverageFinding> expected = c.Expected;
        // Sheet keys no row claims come after the column checks, in ordinal order.
        expected.push_back({CoverageKind::Orphan, "Help.H.x.Body", "스펙에 대응하는 행이 없음"});
        expected.push_back({CoverageKind::Orphan, "Help.Other.0.Body", "스펙에 대응하는 행이 없음"});
        EXPECT_EQ(findings, expected) << c.Filled.size() << "/" << c.Empty.size();
    }
}

TEST(LocalizationLintTest, FindsUntranslatedGlyphAndTokenFaults) {
    std::set<char32_t> allowed;
    // The range ends before 0x7F and has no line feed. The Korean text of K.Glyph ends in one and
    // still gives no finding, so line breaks are not looked up in the font.
    for (char32_t c = 0x20; c < 0x7F; ++c) allowed.insert(c);
    for (char32_t c : std::u32string(U"피해를줍니다")) allowed.insert(c);
    LocalizationLint::Texts texts;
    texts["K.Damage"] = {{"ko-KR", "피해 $[val:execute0.damageValue]"}, {"en-US", "Deal damage"}};
    // Tokens are compared by count: Korean has one <b> and English two, so one is extra. The
    // findings follow the order in which the tokens stand in the text.
    texts["K.Extra"] = {{"ko-KR", "<b>피해</b>"}, {"en-US", "<b>dmg</b> <b>x</b> $[battle]"}};
    // A character is reported once per text however often it occurs, as with the two stars. The
    // emoji lies above U+FFFF and must be read as one character.
    texts["K.Glyph"] = {{"ko-KR", "피해를 줍니다\n"}, {"en-US", "Deal ★ and ★ and 😀"}};
    texts["K.Missing"] = {{"ko-KR", "피해"}};
    const auto v = LocalizationLint::Check(texts, allowed, {"ko-KR", "en-US"});
    // Without the space in the font, each text with a space reports it once: 5 more findings.
    std::set<char32_t> noSpace = allowed;
    noSpace.erase(U' ');
    // Seven findings remain from the full set, and five texts contain a space: both languages of
    // K.Glyph and K.Damage, and the English K.Extra.
    EXPECT_EQ(LocalizationLint::Check(texts, noSpace, {"ko-KR", "en-US"}).size(), 12u);
    const std::vector<LintViolation> withSpace = {
        {"K.Damage", "en-US", LintKind::TokenMissing, "$[val:execute0.damageValue] × 1"},
        {"K.Extra", "en-US", LintKind::TokenExtra, "<b> × 1"},
        {"K.Extra", "en-US", LintKind::TokenExtra, "</b> × 1"},
        {"K.Extra", "en-US", LintKind::TokenExtra, "$[battle] × 1"},
        {"K.Glyph", "en-US", LintKind::Glyph, "'★' (U+2605) — 폰트에 없음"},
        {"K.Glyph", "en-US", LintKind::Glyph, "'😀' (U+1F600) — 폰트에 없음"},
        {"K.Missing", "en-US", LintKind::Untranslated, "문구 없음"},
    };
    EXPECT_EQ(v, withSpace);
    EXPECT_EQ(v[0].ToString(), "[TokenMissing] K.Damage (en-US) — $[val:execute0.damageValue] × 1");
}

TEST(LocalizationLintTest, TokensAndReport) {
    // An opening "$[" without its closing bracket is not a token.
    EXPECT_EQ(LocalizationLint::Tokens("a $[val:x] <color=#fff>b</color> $[ unclosed"),
              (std::vector<std::string>{"$[val:x]", "<color=#fff>", "</color>"}));
    EXPECT_TRUE(LocalizationLint::Check({}, {}, {"ko-KR"}).empty());
    // With no language asked for, nothing is checked, not even against an empty character set.
    EXPECT_TRUE(LocalizationLint::Check({{"K", {{"ko-KR", "x"}}}}, {}, {}).empty());
    EXPECT_EQ(LocalizationLint::Report({}), "번역 린트 통과 — 위반 0건");
    const std::vector<LintViolation> v = {
        {"A", "en-US", LintKind::Untranslated, "문구 없음"},
        {"B", "en-US", LintKind::Glyph, "'★' (U+2605) — 폰트에 없음"},
        {"C", "en-US", LintKind::Untranslated, "문구 없음"},
    };
    // The counts come first, and only for kinds that occur; the findings then keep the order they
    // were given in and are not grouped by kind.
    EXPECT_EQ(LocalizationLint::Report(v),
              "번역 린트 위반 3건\n"
              "  Untranslated: 2\n"
              "  Glyph: 1\n"
              "  [Untranslated] A (en-US) — 문구 없음\n"
              "  [Glyph] B (en-US) — '★' (U+2605) — 폰트에 없음\n"
              "  [Untranslated] C (en-US) — 문구 없음");
}

// The text keys of a prefab document are its "text" members that hold a "Code." key, wherever
// they sit, each with its JSON path; other texts and other members are not keys.
TEST(LocalizationLintTest, DocumentTextKeysAreTheCodeTextsWithTheirPaths) {
    // The "name" and "key" members hold key-like texts but are not "text" members. Array positions
    // in a path count every element, whether or not it holds a key.
    const std::string document = R"({"root": {"name": "Code.Common.NotAText", "components": [
        {"$type": "Label", "text": "Code.Common.Yes"}, {"$type": "Label", "text": "plain"}],
        "children": [{"components": [{"$type": "Label", "text": "Code.Common.No", "key": "Code.Common.Other"}]},
                     {"components": [{"$type": "InputField", "text": ""}]}]}})";
    const std::vector<DocumentTextKey> expected{{"/root/components/0/text", "Code.Common.Yes"},
                                                {"/root/children/0/components/0/text", "Code.Common.No"}};
    EXPECT_EQ(LocalizationLint::DocumentTextKeys(document), expected);
    // Broken JSON gives an empty list, not an error.
    EXPECT_TRUE(LocalizationLint::DocumentTextKeys("{\"root\": ").empty());
}

// The source text keys are the string literals that are whole keys, with their lines; a prefix
// that code completes, a key with other characters, a literal that only holds a key and a key
// written beside a quote character all count as the table would see them.
TEST(LocalizationLintTest, SourceTextKeysAreTheWholeKeyLiteralsWithTheirLines) {
    const std::string source =
        "// the \"Code.Common.Yes\" button\n"
        "auto a = Localize(\"Code.Common.No\");\n"
        "auto b = std::string(\"Code.Grade.\") + name + \"Code.\" + \"Code.Common\";\n"
        "auto c = \"Code.Common.Not A Key\"; auto d = \"Code..Empty\"; auto e = \"xCode.Common.Ok\";\n"
        "if (ch == '\"') Show(\"Code.Shop.Sold_Out2\"); auto f = \"say \\\"Code.Esc.Aped\\\"\";\n"
        "auto g = \"unclosed Code.Common.Open\n"
        "auto h = \"Code.BattleLog.TurnStart\";\n";
    const std::vector<SourceTextKey> expected{{1, "Code.Common.Yes"},
                                              {2, "Code.Common.No"},
                                              {5, "Code.Shop.Sold_Out2"},
                                              {7, "Code.BattleLog.TurnStart"}};
    EXPECT_EQ(LocalizationLint::SourceTextKeys(source), expected);
}

}  // namespace
}  // namespace cb::text
