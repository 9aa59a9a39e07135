/*
 * Checks how localized columns are derived from authored rows and how the language sheet is then
 * compared with them. Sheet text held in memory goes through ContentReader into rows,
 * LanguageCoverageCheck::Columns turns the rows into columns with key parts and origins, and Check
 * matches those against the language JSON. Its findings come back as errors, warnings and notes,
 * which the tests compare as complete printed lines. One test skips the reader and builds its
 * column by hand, because it needs numbered lines.
 */
#include "LanguageCoverageCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentReader.h"

namespace cb::content {
namespace {

// The sheets and the language text are passed in as strings, so these paths serve to name the
// place of a finding.
const std::filesystem::path kTables = "content/tables";
const std::string kLanguageFile = "content/text/language.json";

// Joins with the path operator and then takes the string, so the expected text carries the
// separator of the platform.
std::string TableFile(const std::string& sheet) { return (kTables / (sheet + ".json")).string(); }

// Reads each sheet into one shared result and checks references only afterwards, so a sheet may
// name rows of a sheet listed later. A reading error fails the test here, before it could pass for
// a coverage finding.
tables::SpecRowSet Read(const std::vector<std::pair<std::string, std::string>>& sheets) {
    ReadResult result;
    for (const auto& [sheet, text] : sheets) ContentReader::ReadSheetText(sheet, TableFile(sheet), text, result);
    ContentReader::CheckReferences(result);
    EXPECT_TRUE(result.Errors.empty()) << (result.Errors.empty() ? "" : result.Errors[0].ToString());
    // Rows is a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(result.Rows);
}

// Printing the whole error lets one comparison cover file, row, column, severity and message.
std::vector<std::string> Lines(const std::vector<ContentError>& errors) {
    std::vector<std::string> lines;
    for (const auto& error : errors) lines.push_back(error.ToString());
    return lines;
}

// The result points into the given vector, so the caller must keep that vector alive and
// unchanged; passing a temporary would leave the pointer dangling. Null means there is no such
// column, which some expectations rely on.
const SourcedColumn* Find(const std::vector<SourcedColumn>& columns, const std::string& table, const std::string& column) {
    for (const auto& c : columns) {
        if (c.Column.Table == table && c.Column.Column == column) return &c;
    }
    return nullptr;
}

TEST(LanguageCoverageCheck, ColumnsTakeTheKeyPartsAndTheNeedForATextFromTheAuthoredRows) {
    // Card 102 leaves out DisplayName to get a row with nothing to translate, and the two currency
    // products differ in the kind of their price.
    const auto rows = Read({
        {"Card", R"([{"Id": 101, "CardCode": "Strike", "DisplayName": "Strike"}, {"Id": 102, "CardCode": "Blank"}])"},
        {"Card_Ability", R"([{"Id": 1001, "CardCode": "Strike", "Level": 2, "Description": "Deal damage.",
                             "ExecuteBehaviors": []}])"},
        {"LobbyDungeon", R"([{"Id": 7, "CodeName": "Cave", "DisplayName": "Cave"}])"},
        {"ShopProd_Currency", R"([{"Id": 101, "DisplayName": "Free gems", "Price": "[Free, SS_1, Free]"},
                                  {"Id": 102, "DisplayName": "Gems", "Price": "[Currency, SS_2, Dia, 300, Sale]"}])"},
    });
    const auto columns = LanguageCoverageCheck::Columns(rows, kTables);

    const auto* card = Find(columns, "Card", "DisplayName");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->File, TableFile("Card"));
    ASSERT_EQ(card->Column.PkRows.size(), 2u);
    // The key is built from CardCode, not from Id. The Id appears in the origin instead, which
    // tells the author where the row is.
    EXPECT_EQ(card->Column.PkRows[0].Values, std::vector<std::string>{"Strike"});
    EXPECT_TRUE(card->Column.PkRows[0].Describable);
    EXPECT_FALSE(card->Column.PkRows[1].Describable);  // no text of its own: nothing to translate
    // Origins runs parallel to PkRows, and Row counts from 1: index 1 is the second authored row,
    // whose Id is 102.
    EXPECT_EQ(card->Origins[1].Row, 2);
    EXPECT_EQ(card->Origins[1].RowKey, "Id 102");

    const auto* ability = Find(columns, "Card_Ability", "Description");
    ASSERT_NE(ability, nullptr);
    ASSERT_EQ(ability->Column.PkRows.size(), 1u);
    // Two columns make up this key, in the order code then level, and the number 2 becomes the
    // text "2".
    EXPECT_EQ(ability->Column.PkRows[0].Values, (std::vector<std::string>{"Strike", "2"}));

    // The table name used for the key and the sheet that holds the rows differ here: the column is
    // looked up as Dungeon, but its findings must point to LobbyDungeon.json.
    const auto* dungeon = Find(columns, "Dungeon", "DisplayName");
    ASSERT_NE(dungeon, nullptr);
    EXPECT_EQ(dungeon->Sheet, "LobbyDungeon");
    EXPECT_EQ(dungeon->File, TableFile("LobbyDungeon"));
    ASSERT_EQ(dungeon->Column.PkRows.size(), 1u);
    EXPECT_EQ(dungeon->Column.PkRows[0].Values, std::vector<std::string>{"Cave"});

    // The dotted name addresses a text inside the Price cell rather than a column of its own.
    // Whether it needs a translation depends on the kind of price in that row.
    const auto* price = Find(columns, "ShopProd_Currency", "Price.DisplayText");
    ASSERT_NE(price, nullptr);
    ASSERT_EQ(price->Column.PkRows.size(), 2u);
    EXPECT_EQ(price->Column.PkRows[0].Values, std::vector<std::string>{"101"});
    EXPECT_TRUE(price->Column.PkRows[0].Describable);   // a free price shows a label
    EXPECT_FALSE(price->Column.PkRows[1].Describable);  // a currency price shows the amount
    // No ShopProd_Alram rows were read above, yet the column is there: a sheet without rows still
    // yields its localized columns.
    EXPECT_NE(Find(columns, "ShopProd_Alram", "Desc"), nullptr);
    EXPECT_EQ(Find(columns, "ShopProd_Currency", "Desc"), nullptr);  // the sheet has no such column
    EXPECT_EQ(Find(columns, "GameConfig", "Description"), nullptr);  // not a localized column
}

TEST(LanguageCoverageCheck, FindingsAreLocatedWhereTheAuthorFixesThemAndOnlyErrorsAreErrors) {
    // Each card stands for one case: Strike has a blank source text, Bash no language entry,
    // Hidden no text of its own, and Defend a complete entry.
    const auto rows = Read({
        {"Card", R"([{"Id": 101, "CardCode": "Strike", "DisplayName": "Strike"},
                     {"Id": 102, "CardCode": "Bash", "DisplayName": "Bash"},
                     {"Id": 103, "CardCode": "Hidden"},
                     {"Id": 104, "CardCode": "Defend", "DisplayName": "Defend"}])"},
    });
    const std::string language = R"({"LocalizationTable": [
        {"Key": "Code.Common.DateFormat", "ko-KR": "yyyy", "en-US": "yyyy"},
        {"Key": "Card.Strike.DisplayName", "ko-KR": "", "en-US": "Strike"},
        {"Key": "Card.Hidden.DisplayName", "en-US": "Hidden"},
        {"Key": "Card.Ghost.DisplayName", "ko-KR": "유령", "en-US": "Ghost"},
        {"Key": "Card.Defend.DisplayName", "ko-KR": "방어", "en-US": "Defend", "#stale": "old"}]})";
    // Rows in the language sheet are counted over all entries, including the "Code." one, so
    // Card.Ghost is reported as row 4.
    const auto report = LanguageCoverageCheck::Check(LanguageCoverageCheck::Columns(rows, kTables), language, kLanguageFile);

    const std::string card = TableFile("Card");
    // A blank source text of a row that needs one ships an empty name: the build must stop.
    EXPECT_EQ(Lines(report.Errors),
              std::vector<std::string>{card + ": row 1 (Id 101), column \"DisplayName\": sheet Card, key "
                                              "\"Card.Strike.DisplayName\": [BlankKo] Card.Strike.DisplayName — ko-KR 비어 있음"});
    // A missing key falls back to the cell's own text and a key without a row is dead weight:
    // both are worth a look, neither breaks the game. The row without a text of its own and the
    // program's "Code." keys give nothing; the stale note is lang_lint's to report.
    EXPECT_EQ(Lines(report.Warnings),
              (std::vector<std::string>{
                  card + ": row 2 (Id 102), column \"DisplayName\": warning: sheet Card, key \"Card.Bash.DisplayName\": "
                         "[NoEntry] Card.Bash.DisplayName — 언어 시트에 키 없음",
                  kLanguageFile + ": row 4 (Key \"Card.Ghost.DisplayName\"): warning: sheet LocalizationTable, key "
                                  "\"Card.Ghost.DisplayName\": [Orphan] Card.Ghost.DisplayName — 스펙에 대응하는 행이 없음"}));
    // Nothing may slip into the notes either, so the three findings above are the complete report.
    EXPECT_TRUE(report.Notes.empty());
}

TEST(LanguageCoverageCheck, GapsInNumberedLinesAreErrorsAtTheRowThatOwnsTheLines) {
    // No column of the game is numbered today; the check still handles one.
    SourcedColumn column{{"Stat", "Description", true, {{{"Hp"}, true}, {{"Atk"}, true}, {{"Mana"}, true}, {{"Crit"}, false}}},
                         "Stat",
                         TableFile("Stat"),
                         {{1, "Id 1"}, {2, "Id 2"}, {3, "Id 3"}, {4, "Id 4"}}};
    const std::string language = R"({"LocalizationTable": [
        {"Key": "Stat.Hp.0.Description", "ko-KR": "첫 줄"},
        {"Key": "Stat.Hp.1.Description", "ko-KR": ""},
        {"Key": "Stat.Hp.2.Description", "ko-KR": "셋째 줄"},
        {"Key": "Stat.Atk.0.Description", "ko-KR": "공격"},
        {"Key": "Stat.Gone.0.Description", "ko-KR": "없는 행"}]})";
    const auto report = LanguageCoverageCheck::Check({column}, language, kLanguageFile);
    const std::string stat = TableFile("Stat");
    // Only the blank line is reported, at the Stat row that owns it and not at its entry in the
    // language file. The message also names the last filled line, 2.
    EXPECT_EQ(Lines(report.Errors),
              std::vector<std::string>{stat + ": row 1 (Id 1), column \"Description\": sheet Stat, key "
                                              "\"Stat.Hp.1.Description\": [Gap] Stat.Hp.1.Description — 빈 줄 뒤 2번 줄까지 "
                                              "차 있음 — 게임이 여기서 끊는다"});
    // Having no lines at all is just a note. Crit stays out because its row is marked as not
    // needing a text.
    EXPECT_EQ(Lines(report.Notes),
              std::vector<std::string>{stat + ": row 3 (Id 3), column \"Description\": note: sheet Stat, key "
                                              "\"Stat.Mana.0.Description\": [NoLines] Stat.Mana.0.Description — 줄 없음"});
    // A numbered key without a row can only be located in the language sheet, where it is the
    // fifth entry.
    EXPECT_EQ(Lines(report.Warnings),
              std::vector<std::string>{kLanguageFile + ": row 5 (Key \"Stat.Gone.0.Description\"): warning: sheet "
                                                       "LocalizationTable, key \"Stat.Gone.0.Description\": [Orphan] "
                                                       "Stat.Gone.0.Description — 스펙에 대응하는 행이 없음"});
}

}  // namespace
}  // namespace cb::content
