// The generated schema against the sheets' authored column lists (data/sheet_columns.txt and
// data/sheet_enums.txt, written from the table design, not from this code).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tables/payload/SpecRowCodec.h"
#include "tables/schema/SpecColumnSnapshot.h"
#include "support/SourceTree.h"

namespace cb::tables {
namespace {

// Returns the lines that are neither empty nor start with '#'. A file that cannot be opened gives
// an empty list, which the callers catch by asserting the line count.
std::vector<std::string> DataLines(const std::string& file) {
    std::ifstream in(cb::testsupport::SourcePath("tests/tables/schema") + "/data/" + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

// Splits on any run of whitespace, so aligned columns in the data files yield no empty words.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(SheetSchema, EverySheetHasItsAuthoredColumnsInOrder) {
    const auto lines = DataLines("sheet_columns.txt");
    // Both counts are asserted before the loop because the same index is used for the file lines
    // and the snapshot, which must therefore be in the same order.
    ASSERT_EQ(lines.size(), 42u);
    ASSERT_EQ(SpecColumnSnapshot::Sheets.size(), 42u);
    size_t total = 0;
    for (size_t s = 0; s < lines.size(); ++s) {
        const auto words = Words(lines[s]);
        // Sheet name, key column with a trailing colon, then at least one column. This also guards
        // the reads of the second word and of the first column below.
        ASSERT_GE(words.size(), 3u);
        const SheetSchema& schema = SpecColumnSnapshot::Sheets[s];
        SCOPED_TRACE(words[0]);
        EXPECT_EQ(schema.SheetName, words[0]);
        EXPECT_EQ(std::string(schema.KeyColumn) + ":", words[1]);
        ASSERT_EQ(schema.ColumnNames.size(), words.size() - 2);
        ASSERT_EQ(schema.ColumnTypes.size(), schema.ColumnNames.size());
        for (size_t c = 0; c < schema.ColumnNames.size(); ++c) {
            const std::string& expected = words[c + 2];
            // Splits at the first colon only: "Grade:enum:Grade" gives the name "Grade" and the
            // type "enum:Grade". With no colon, npos + 1 wraps to 0 and the whole word is compared
            // as both name and type.
            const auto colon = expected.find(':');
            EXPECT_EQ(schema.ColumnNames[c], expected.substr(0, colon)) << "column " << c;
            EXPECT_EQ(schema.ColumnTypes[c], expected.substr(colon + 1)) << "column " << c;
        }
        // The key must be the first column of each sheet, not merely one of them.
        EXPECT_EQ(schema.ColumnNames[0], schema.KeyColumn);
        total += schema.ColumnNames.size();
    }
    // The counts listed in the next test add up to the same 388, so a new column means changing
    // both tests and the data file.
    EXPECT_EQ(total, 388u);
}

TEST(SheetSchema, SheetCountsMatchTheSheetTable) {
    // The sheet table's column counts, an independent tally of the same design.
    const std::pair<std::string_view, size_t> counts[] = {
        {"Ability", 5}, {"Attendance", 3}, {"Booty", 8}, {"Buddy", 22}, {"Buff", 13}, {"Campaign", 20},
        {"Card", 20}, {"Card_Ability", 25}, {"Card_Special_Ency", 6}, {"DailyMission", 7},
        {"DailyMission_Milestone", 5}, {"EnemyBehaviorInfo", 6}, {"Equip", 14}, {"Equip_GradeUp", 11},
        {"EquipLevel", 7}, {"FundReward", 5}, {"Gacha", 11}, {"GameBalance", 7}, {"GameConfig", 5},
        {"GuideQuest", 2}, {"GuideQuest_Task", 8}, {"LobbyDungeon", 7}, {"LobbyDungeonFloor", 16},
        {"RandomReward", 6}, {"Relics", 34}, {"ServerItem", 17}, {"ServerPriceTemplate", 2}, {"ServerShop", 7},
        {"ServerShopConsume", 3}, {"ServerShopReward", 3}, {"ShopProd_Alram", 12}, {"ShopProd_Chapter", 6},
        {"ShopProd_Currency", 7}, {"ShopProd_Fund", 5}, {"ShopProd_Reset", 7}, {"ShopProd_SpPack", 6},
        {"ShopProd_Stamina", 3}, {"ShopProd_Subscribe", 7}, {"Spirit", 9}, {"Stat", 10}, {"Training", 3},
        {"TrainingAdvance", 8}};
    ASSERT_EQ(std::size(counts), SpecColumnSnapshot::Sheets.size());
    for (size_t i = 0; i < std::size(counts); ++i) {
        EXPECT_EQ(SpecColumnSnapshot::Sheets[i].SheetName, counts[i].first);
        EXPECT_EQ(SpecColumnSnapshot::Sheets[i].ColumnNames.size(), counts[i].second) << counts[i].first;
    }
    // Compares addresses: Find returns a pointer to the snapshot's own entry, here index 8 counted
    // from zero.
    EXPECT_EQ(SpecColumnSnapshot::Find("Card_Special_Ency"), &SpecColumnSnapshot::Sheets[8]);
    // Differs from "Card" only in case, so the lookup is exact and an unknown name gives null.
    EXPECT_EQ(SpecColumnSnapshot::Find("card"), nullptr);
}

// Checks one line of the form "Name: A=0 B=1" against E, taking each member from text to value and
// back. A failed assertion leaves only this function, so the caller still goes on to the remaining
// enumerations.
template <class E>
void ExpectEnum(const std::string& line) {
    const auto words = Words(line);
    SCOPED_TRACE(words[0]);
    EXPECT_EQ(std::string(SheetEnumTraits<E>::Name) + ":", words[0]);
    // The loop alone would not notice a generated member that the file lacks; comparing the counts
    // does.
    ASSERT_EQ(static_cast<size_t>(SheetEnumTraits<E>::Count), words.size() - 1);
    for (size_t i = 1; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        const std::string name = words[i].substr(0, eq);
        // A word without '=' passes the whole word to stoi, which throws on a name and so fails
        // the test.
        const int value = std::stoi(words[i].substr(eq + 1));
        const auto parsed = SpecDataEnumHelper::Parse<E>(name);
        // Must stop here, since the value is dereferenced next.
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ(static_cast<int>(*parsed), value);
        EXPECT_EQ(ToName(*parsed), name);
    }
}

TEST(SheetSchema, EnumerationsHaveTheirAuthoredMembersAndValues) {
    const auto lines = DataLines("sheet_enums.txt");
    // Lines are picked by position, so the file order has to follow the calls below. A swapped
    // line shows up as a name mismatch.
    ASSERT_EQ(lines.size(), 19u);
    ExpectEnum<AlramPopupType>(lines[0]);
    ExpectEnum<BattleTrigger>(lines[1]);
    ExpectEnum<BuffType>(lines[2]);
    ExpectEnum<BuffUseTiming>(lines[3]);
    ExpectEnum<CameraZoomIntensity>(lines[4]);
    ExpectEnum<CardCategory>(lines[5]);
    ExpectEnum<CardExecuteType>(lines[6]);
    ExpectEnum<CardExeEndTiming>(lines[7]);
    ExpectEnum<CardRoute>(lines[8]);
    ExpectEnum<CardTargetType>(lines[9]);
    ExpectEnum<ConditionType>(lines[10]);
    ExpectEnum<CurrencyUseType>(lines[11]);
    ExpectEnum<EquipType>(lines[12]);
    ExpectEnum<GachaType>(lines[13]);
    ExpectEnum<Grade>(lines[14]);
    ExpectEnum<LobbyDungeonType>(lines[15]);
    ExpectEnum<Navigation>(lines[16]);
    ExpectEnum<ResetDateType>(lines[17]);
    ExpectEnum<ZoomTargetType>(lines[18]);
}

TEST(SheetSchema, EnumerationNamesAreExact) {
    EXPECT_FALSE(SpecDataEnumHelper::Parse<Grade>("ss").has_value());
    // A value with no member gives an empty name rather than an error.
    EXPECT_EQ(ToName(static_cast<Grade>(9)), "");
    EXPECT_FALSE(IsDefined(static_cast<Grade>(6)));
    EXPECT_FALSE(IsDefined(static_cast<Grade>(-1)));
    const std::vector<std::string> names{"Elite", "S", "x", "SSS"};
    // Unknown names are dropped and the order of the rest is kept: "Elite" and "x" disappear,
    // leaving S and SSS.
    EXPECT_EQ(SpecDataEnumHelper::ParseAll<Grade>(names), (std::vector<Grade>{Grade::S, Grade::SSS}));
}

TEST(SheetRecords, ConstructedRowsHoldTheDefaults) {
    // Declared without braces, so a number field would be indeterminate if the row type did not
    // initialise it itself.
    const CardRow card;
    EXPECT_EQ(card.Id, 0);
    EXPECT_TRUE(card.CardCode.empty());
    EXPECT_EQ(card.CardCategory, CardCategory::Normal);
    EXPECT_FALSE(card.IsCollectible);
    EXPECT_TRUE(card.LevelUnlocks.empty());
    const GuideQuest_TaskRow task;
    // The pointer is not among the cells listed in the next test, so it has to start out null by
    // itself.
    EXPECT_EQ(task.StepToData, nullptr);
    EXPECT_EQ(task.ConditionType, ConditionType::ChapterClear);
}

TEST(SheetRecords, AConstructedGuideQuestTaskIsWrittenAsEightCells) {
    std::vector<uint8_t> bytes;
    MsgPackWriter writer(bytes);
    // 0x98 opens an array of eight and 0x90 is an empty array. An empty text becomes nil (0xC0),
    // but an empty list stays a list.
    WriteRow(writer, GuideQuest_TaskRow{});
    // [0, 0, nil, 0, nil, 0, 0, []]: Id, Step, CodeName (no text), ConditionType, ConditionParam,
    // TargetValue, Navigation, Rewards (empty list).
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x98, 0x00, 0x00, 0xC0, 0x00, 0xC0, 0x00, 0x00, 0x90}));
}

}  // namespace
}  // namespace cb::tables
