// The content build's check of token cells and code columns, over small sheets read the way the
// build reads them, and over the repository's own tables.

#include "TokenCellCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ContentReader.h"
#include "support/SourceTree.h"

namespace cb::content {
namespace {

// Sheets every case shares: the codes its cells may name.
const std::vector<std::pair<std::string, std::string>> kBase = {
    {"ServerItem", R"([{"ItemId": 1, "CodeName": "Coin"}, {"ItemId": 2, "CodeName": "Dia"}])"},
    {"Card", R"([{"Id": 1, "CardCode": "Strike"}])"},
    {"Buddy", R"([{"Id": 1, "CodeName": "Kitsu"}])"},
    {"Relics", R"([{"Id": 1, "CodeName": "IronHeart"}])"},
    {"Stat", R"([{"Id": 1, "CodeName": "Atk"}])"},
    {"Campaign", R"([{"Id": 1, "CampaignCodeName": "Campaign_01"}])"},
    {"Equip", R"([{"Id": 1, "CodeName": "IronSword", "Relic": "IronHeart", "HoldStatCode": "Atk",
                   "GradeAttributes": ["Stat,B,0,Atk,2", "Relic,A,0,IronHeart"]}])"},
    {"RandomReward", R"([{"CodeName": "EquipBox", "Rewards": ["Equip,IronSword,C,40", "Currency,Coin,100,60"]}])"},
    {"LobbyDungeon", R"([{"Id": 1, "CodeName": "Tower_01", "Currency": "Coin", "DungeonRewardIcons": ["Random,EquipBox"]}])"},
    {"ServerShop", R"([{"Id": "SS_Pack", "Rewards": ["SSR_Pack"]}])"},
    {"ServerShopReward", R"([{"Id": "SSR_Pack", "ItemId": 2, "ItemCount": 10}])"},
    {"ShopProd_Fund", R"([{"Id": 1, "Price": "Pay,SS_Pack"}])"},
};

// Reads the shared sheets and then the one under test, which replaces the shared sheet of the same
// name instead of adding to it. The replacement must therefore still hold the codes other shared
// sheets name: a ServerShop without SS_Pack would also break the Price of ShopProd_Fund and yield
// a second mistake. An empty name reads the shared sheets alone.
ReadResult Read(const std::string& sheet, const std::string& text) {
    ReadResult result;
    for (const auto& [name, rows] : kBase) {
        if (name != sheet) ContentReader::ReadSheetText(name, name + ".json", rows, result);
    }
    if (!sheet.empty()) ContentReader::ReadSheetText(sheet, sheet + ".json", text, result);
    // The streamed text is evaluated only when the expectation fails, that is when there is an
    // error, so front() is never called on an empty list.
    EXPECT_TRUE(result.Errors.empty()) << result.Errors.front().ToString();
    return result;
}

TEST(TokenCellCheck, SoundCellsAndBlankOnesPass) {
    // The cells name codes from the shared sheets in several reward kinds, and the blank
    // FixedReward must pass as no reward. The result is not const because a second sheet is read
    // into it below.
    auto read = Read("Gacha", R"([{"Id": 1, "CodeName": "G", "Prices": ["Currency,Dia,30"],
        "Pities": ["Card,P1,30,Hero", "Grade,P2,20,A"], "Pool": ["Card,Strike,300", "Equip,IronSword,B,10", "Buddy,Kitsu,5"],
        "FixedReward": ""}])");
    // A free price needs no display text.
    ContentReader::ReadSheetText("ShopProd_Reset", "ShopProd_Reset.json",
                                 R"([{"Id": 1, "Price": "Free,SS_Pack"}, {"Id": 2, "Price": "Currency,SS_Pack,Dia,5"}])",
                                 read);
    // The folder is used to name files in findings; the rows themselves came from memory.
    const auto errors = TokenCellCheck::Check(read.Rows, "tables");
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
}

// One broken sheet and the single finding it must cause. Sheet also gives the expected file name,
// Row is the position counted from 1, and Message is compared in full.
struct Case {
    std::string Sheet;
    std::string Rows;
    int Row;
    std::string Column;
    std::string Message;
};

TEST(TokenCellCheck, AMistakeIsReportedAtItsFileRowAndColumnWithTheCell) {
    // Each sheet holds exactly one mistake, and everything else in it names shared codes. For
    // example, "Currency,SS_Pack,Dia,0" differs from the passing "Currency,SS_Pack,Dia,5" only in
    // its amount, so the zero alone makes it no price cell. A message about a token cell quotes
    // the whole cell first; one about a plain code column gives only the code that was not found.
    const std::vector<Case> cases = {
        {"Attendance", R"([{"Id": 1, "Day": 1, "Rewards": ["Currency,Coin,10"]}, {"Id": 2, "Day": 2, "Rewards": ["Card,Fireball,1"]}])",
         2, "Rewards", R"("Card,Fireball,1": no Card row has the code "Fireball")"},
        {"Attendance", R"([{"Id": 1, "Day": 1, "Rewards": ["Cardd,Strike"]}])", 1, "Rewards",
         R"("Cardd,Strike" is not a reward cell)"},
        {"Attendance", R"([{"Id": 1, "Day": 1, "Rewards": ["Currency,Coin,abc"]}])", 1, "Rewards",
         R"("Currency,Coin,abc": Amount "abc" is not an integer)"},
        {"GuideQuest", R"([{"Step": 1, "Rewards": ["Equip,IronSword,Q"]}])", 1, "Rewards",
         R"("Equip,IronSword,Q": "Q" is not a member of Grade)"},
        {"Gacha", R"([{"Id": 1, "Pities": ["Card,P1,30,Legend"]}])", 1, "Pities",
         R"("Card,P1,30,Legend": "Legend" is not a member of CardCategory)"},
        {"ShopProd_Reset", R"([{"Id": 7, "Price": "Free,SS_Missing"}])", 1, "Price",
         R"("Free,SS_Missing": no ServerShop row has the code "SS_Missing")"},
        {"ShopProd_SpPack", R"([{"Id": 1, "Price": "Currency,SS_Pack,Ruby,10"}])", 1, "Price",
         R"("Currency,SS_Pack,Ruby,10": no ServerItem row has the code "Ruby")"},
        {"ShopProd_SpPack", R"([{"Id": 1, "Price": "Currency,SS_Pack,Dia,0"}])", 1, "Price",
         R"("Currency,SS_Pack,Dia,0" is not a price cell)"},
        {"ServerShop", R"([{"Id": "SS_Pack", "Consumes": [], "Rewards": ["SSR_Pack", "SSR_Lost"]}])", 1, "Rewards",
         R"(no ServerShopReward row has the code "SSR_Lost")"},
        {"ServerShopReward", R"([{"Id": "SSR_Pack", "ItemId": 9, "ItemCount": 1}])", 1, "ItemId",
         R"(no ServerItem row has the ItemId "9")"},
        {"LobbyDungeonFloor", R"([{"Id": 1, "LobbyCode": "Tower_02", "Floor": 1}])", 1, "LobbyCode",
         R"(no LobbyDungeon row has the code "Tower_02")"},
        {"FundReward", R"([{"Id": 1, "FundId": 2, "DungeonClear": "Campaign,Campaign_01,1"}])", 1, "FundId",
         R"(no ShopProd_Fund row has the code "2")"},
        {"FundReward", R"([{"Id": 1, "FundId": 1, "DungeonClear": "Daily,Tower_09,1"}])", 1, "DungeonClear",
         R"("Daily,Tower_09,1": no LobbyDungeon row has the code "Tower_09")"},
        {"Equip", R"([{"Id": 1, "CodeName": "IronSword", "Relic": "Lamp"}])", 1, "Relic",
         R"(no Relics row has the code "Lamp")"},
        {"RandomReward", R"([{"CodeName": "EquipBox", "Rewards": ["Random,NoBox,1,5"]}])", 1, "Rewards",
         R"("Random,NoBox,1,5": no RandomReward row has the code "NoBox")"},
    };
    for (const auto& c : cases) {
        const auto read = Read(c.Sheet, c.Rows);
        const auto errors = TokenCellCheck::Check(read.Rows, "tables");
        // Exactly one finding shows that the shared sheets add none and that a mistake is not
        // reported twice. It has to be an assertion, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.Rows;
        EXPECT_EQ(errors[0].File, (std::filesystem::path("tables") / (c.Sheet + ".json")).string());
        EXPECT_EQ(errors[0].Row, c.Row) << c.Rows;
        EXPECT_EQ(errors[0].Column, c.Column) << c.Rows;
        EXPECT_EQ(errors[0].Message, c.Message) << c.Rows;
    }
}

// Every sheet of the game has sample rows, and every token cell and code column of them names
// what the tables hold, so each lobby feature has something to show and play.
TEST(RepositoryContent, EverySheetHasRowsWhoseCellsNameRowsThatExist) {
    // This test reads the tables in the source tree, so a change to the content alone can make it
    // fail.
    const auto tables = std::filesystem::path(cb::testsupport::SourceDir()) / "content" / "tables";
    const ReadResult read = ContentReader::ReadFolder(tables);
    // Stops here on a reading error, because rows that were not read properly would only cause
    // misleading findings further down.
    ASSERT_TRUE(read.Errors.empty()) << read.Errors.front().ToString();
// The sheet list is included with this macro defined, so each sheet entry in it expands to one
// expectation, and a sheet added to the list is covered without a change here. Being expectations,
// they report all empty sheets in one run.
#define CB_SHEET_BEGIN(Sheet, KeyColumn) EXPECT_FALSE(read.Rows.Sheet.empty()) << #Sheet " has no rows";
#include "tables/schema/Sheets.def"
    // Runs the same check as the cases above, this time over the real rows, where no finding is
    // accepted.
    const auto errors = TokenCellCheck::Check(read.Rows, tables);
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
}

}  // namespace
}  // namespace cb::content
