/*
 * Runs three table indexes (lobby, shop and progress) over small hand-made row sets and checks
 * what their lookups return. Most tests fill a SpecRowSet, pass it through TablesOf to Build and
 * then query by code, id, group or event key; some also query an index before its first Build. The
 * rows are unsorted, repeated, keyed by an empty string or point at rows that do not exist, so the
 * expected values show which row wins and which are dropped. In the shop index the order of calls
 * matters too: products are made kind by kind when first needed, and the kind made last takes a
 * server shop id that two kinds share. Log output is captured to tell reported gaps from silent
 * ones.
 */
#include <gtest/gtest.h>

#include "tests/fixtures/LookupFixture.h"
#include "platform/base/Log.h"
#include "catalog/indexes/SpecLobbyIndex.h"
#include "catalog/indexes/SpecProgressIndex.h"
#include "catalog/indexes/SpecShopIndex.h"

namespace cb::catalog {
namespace {

using namespace tables::testing;
using cb::log::Level;
using cb::log::LogCapture;
using cb::profile::ShopProdKind;

// Sets only the key fields and the dungeon code; the hp and attack numbers keep the row's defaults
// unless a test changes them afterwards.
tables::LobbyDungeonFloorRow FloorRow(int32_t id, std::string code, int32_t floor, std::string dungeon = {}) {
    tables::LobbyDungeonFloorRow row;
    row.Id = id;
    row.LobbyCode = std::move(code);
    row.Floor = floor;
    row.DungeonCode = std::move(dungeon);
    return row;
}

TEST(SpecLobbyIndex, FloorsByCodeAndFloorWithTheHighestFloor) {
    tables::SpecRowSet rows;
    tables::LobbyDungeonRow tower;
    tower.Id = 1;
    tower.CodeName = "Tower";
    rows.LobbyDungeon = {tower};
    auto hard = FloorRow(3, "Tower", 3, "G3");
    hard.BasicHp = 50;
    hard.BossAtkMul = 2.5f;
    hard.StageHpMul = 0.25f;
    // Floor 5 stands before floor 3, so the highest floor can't be taken from the last row. Rows 1
    // and 7 share the pair (Tower, 1), and row 6 has no lobby code.
    rows.LobbyDungeonFloor = {FloorRow(1, "Tower", 1, "G1"), FloorRow(2, "Tower", 5, "G5"), hard,
                              FloorRow(4, "Low", 0), FloorRow(5, "Low", -2), FloorRow(6, "", 9, "Lost"),
                              FloorRow(7, "Tower", 1, "G1b")};
    SpecLobbyIndex index;
    index.Build(TablesOf(std::move(rows)));

    EXPECT_EQ(index.LobbyDungeonMaxFloor("Tower"), 5);
    // Low has floors 0 and -2, so its highest is 0. An unknown code also answers 0, so this number
    // alone does not tell whether a lobby has floors.
    EXPECT_EQ(index.LobbyDungeonMaxFloor("Low"), 0);
    // Row 6 with its empty code is left out altogether: floor 9 neither raises a maximum nor can
    // be found.
    EXPECT_EQ(index.LobbyDungeonMaxFloor(""), 0);
    EXPECT_EQ(index.LobbyDungeonFloor("", 9), nullptr);
    EXPECT_EQ(index.LobbyDungeonGraphCode("Tower", 1), "G1b");  // the later row of a pair wins
    // A floor without a row gives no value, not an empty string.
    EXPECT_EQ(index.LobbyDungeonGraphCode("Tower", 2), std::nullopt);
    // Negative floors are stored like others; only the maximum stays at 0 or above here.
    EXPECT_NE(index.LobbyDungeonFloor("Low", -2), nullptr);
    ASSERT_NE(index.LobbyDungeon("Tower"), nullptr);
    // Codes are matched with their case.
    EXPECT_EQ(index.LobbyDungeon("tower"), nullptr);

    const auto d = index.LobbyDungeonDifficulty("Tower", 3);
    EXPECT_EQ(d.BasicHp, 50);
    EXPECT_FLOAT_EQ(d.BossAtkMul, 2.5f);
    EXPECT_FLOAT_EQ(d.StageHpMul, 0.25f);
    EXPECT_EQ(d.StageOffset, 0.0f);
    EXPECT_EQ(index.LobbyDungeonDifficulty("Tower", 4), cb::domain::DungeonDifficulty{});  // all 0, not 1

    // The list is returned by reference and the same container is refilled by Build, so a caller
    // that holds it sees one row before the second Build and none after it.
    const auto* live = &index.AllLobbyDungeons();
    EXPECT_EQ(live->size(), 1u);
    index.Build(TablesOf({}));
    EXPECT_EQ(&index.AllLobbyDungeons(), live);
    EXPECT_TRUE(live->empty());
}

// The same rows are seen in two ways. The list sorts by id and keeps both rows of id 3 in table
// order, c before c2, so the count is 4 although there are 3 different ids; the lookup by id
// returns only c2.
TEST(SpecLobbyIndex, TrainingTiersKeepDuplicatesInTheSortedListAndTheLaterById) {
    tables::SpecRowSet rows;
    auto tier = [](int32_t id, std::string name) {
        tables::TrainingAdvanceRow row;
        row.id = id;
        row.advancement = std::move(name);
        return row;
    };
    rows.TrainingAdvance = {tier(3, "c"), tier(1, "a"), tier(3, "c2"), tier(2, "b")};
    tables::TrainingRow floor;
    floor.floor = 4;
    floor.cost = 10;
    rows.Training = {floor};
    SpecLobbyIndex index;
    // Before any Build the count is 0 and the list pointer already points at an empty list, so
    // callers need no null check.
    EXPECT_EQ(index.TrainingTierCount(), 0);
    EXPECT_TRUE(index.TrainingAdvances()->empty());
    index.Build(TablesOf(std::move(rows)));
    EXPECT_EQ(index.TrainingTierCount(), 4);
    std::vector<std::string> names;
    for (const auto* row : *index.TrainingAdvances()) names.push_back(row->advancement);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "c2"}));
    EXPECT_EQ(index.TrainingAdvance(3)->advancement, "c2");
    EXPECT_EQ(index.TrainingAdvance(9), nullptr);
    // Training rows are found by their floor, not by a position in the table.
    EXPECT_EQ(index.Training(4)->cost, 10);
    EXPECT_EQ(index.Training(5), nullptr);
}

TEST(SpecLobbyIndex, TextsFallBackToTheSheetWithoutALanguageTable) {
    tables::LobbyDungeonRow tower;
    tower.CodeName = "Tower";
    tower.DisplayName = "탑";
    EXPECT_EQ(SpecLobbyIndex::DisplayNameOf(&tower), "탑");
    // DisplayNameOf accepts pointers to several row types, so a bare nullptr would not say which
    // one is meant; the cast picks it. A null row gives no value.
    EXPECT_EQ(SpecLobbyIndex::DisplayNameOf(static_cast<const tables::LobbyDungeonRow*>(nullptr)), std::nullopt);
    tables::EnemyBehaviorInfoRow info;
    info.CodeName = "Rage";
    info.DisplayName = "분노";
    info.Description = "강해진다";
    EXPECT_EQ(SpecLobbyIndex::DisplayNameOf(&info), "분노");
    EXPECT_EQ(SpecLobbyIndex::DescriptionOf(&info), "강해진다");
    tables::TrainingAdvanceRow tier;
    tier.id = 2;
    tier.advancement = "Bronze";
    // Training tiers have their name in the advancement column, which serves as the display name
    // here.
    EXPECT_EQ(SpecLobbyIndex::DisplayNameOf(&tier), "Bronze");
}

// ---- Shop ----

tables::SpecRowSet ShopRows() {
    // Rows for the shop tests, linked in a chain: a product's Price names a ServerShop id, that
    // row lists reward ids, a reward names an item id with a count, and the item gives the code
    // name. Currency 101 leads through SS_DIA and R1 to item 1, which is 500 Dia.
    tables::SpecRowSet rows;
    tables::ShopProd_CurrencyRow dia;
    dia.Id = 101;
    dia.Group = "Dia";
    dia.Price = "Pay,SS_DIA";
    tables::ShopProd_CurrencyRow coin;
    coin.Id = 102;
    coin.Group = "Coin";
    coin.Price = "Currency,SS_COIN,Dia,10";
    tables::ShopProd_CurrencyRow dia2;
    dia2.Id = 103;
    dia2.Group = "Dia";
    // A text that can't be parsed leaves the product without a price, but the product itself still
    // exists and is still listed in its group.
    dia2.Price = "broken";
    rows.ShopProd_Currency = {dia, coin, dia2};
    tables::ShopProd_ResetRow reset;
    reset.Id = 7;
    // Reset 7 and Fund 9 both name SS_SHARED, and no ServerShop row has that id. The tests use
    // this for the question of who owns a shared id and for the report of a missing shop row.
    reset.Price = "Free,SS_SHARED,Gift";
    rows.ShopProd_Reset = {reset};
    tables::ShopProd_FundRow fund;
    fund.Id = 9;
    // The fund has the group Dia as well, yet ShopProdsByGroup("Dia") is expected to return just
    // the two currency products.
    fund.Group = "Dia";
    fund.Price = "Pay,SS_SHARED";
    rows.ShopProd_Fund = {fund};

    tables::ServerShopRow shop;
    shop.Id = "SS_DIA";
    // Five cells for five outcomes: empty, no reward row, good, reward whose item 77 does not
    // exist, good. Two of them become items.
    shop.Rewards = {"", "R_MISSING", "R1", "R_NOITEM", "R2"};
    tables::ServerShopRow bare;
    bare.Id = "SS_COIN";
    rows.ServerShop = {shop, bare};
    auto reward = [](std::string id, int32_t item, int32_t count) {
        tables::ServerShopRewardRow r;
        r.Id = std::move(id);
        r.ItemId = item;
        r.ItemCount = count;
        return r;
    };
    rows.ServerShopReward = {reward("R1", 1, 500), reward("R2", 2, 3), reward("R_NOITEM", 77, 1)};
    tables::ServerItemRow diaItem;
    diaItem.ItemId = 1;
    diaItem.CodeName = "Dia";
    tables::ServerItemRow coinItem;
    coinItem.ItemId = 2;
    coinItem.CodeName = "Coin";
    rows.ServerItem = {diaItem, coinItem};
    return rows;
}

TEST(SpecShopIndex, ProductsByKindKeyServerIdAndGroup) {
    SpecShopIndex index;
    index.Build(TablesOf(ShopRows()));
    const auto byKey = index.ShopProdObject("Currency:101");
    ASSERT_NE(byKey, nullptr);
    // Both ways of asking give the same cached object, not two equal ones.
    EXPECT_EQ(byKey, index.ShopProdObject(ShopProdKind::Currency, 101));
    // A key is the kind's exact name, a colon and an existing id. Wrong case, a missing half or an
    // unknown id gives null.
    for (const char* bad : {"currency:101", "Currency:", ":101", "Currency:999", ""}) {
        EXPECT_EQ(index.ShopProdObject(bad), nullptr) << bad;
    }
    EXPECT_EQ(index.ShopProdItems(ShopProdKind::Currency)->size(), 3u);
    EXPECT_EQ(index.ShopProdItems(ShopProdKind::Currency), index.ShopProdItems(ShopProdKind::Currency));
    // A number outside the known kinds still gives a list, an empty one, so the result can be used
    // without a null check.
    EXPECT_TRUE(index.ShopProdItems(static_cast<ShopProdKind>(42))->empty());

    // Found before anything asked for Reset products; the shared id goes to the later kind.
    EXPECT_EQ(index.ShopProdByServerShopId("SS_SHARED")->Key(), "Fund:9");
    // Losing the shared server id costs Reset 7 nothing else: it is still found by kind and id,
    // with its price.
    const auto reset = index.ShopProdObject(ShopProdKind::Reset, 7);
    ASSERT_TRUE(reset && reset->Price());
    EXPECT_EQ(reset->Price()->ServerShopId, "SS_SHARED");
    EXPECT_EQ(index.ShopProdByServerShopId(""), nullptr);
    EXPECT_EQ(index.ShopProdByServerShopId("SS_NONE"), nullptr);

    const auto dias = index.ShopProdsByGroup("Dia");
    ASSERT_EQ(dias.size(), 2u);
    EXPECT_EQ(dias[0]->Id(), 101);
    EXPECT_EQ(dias[1]->Id(), 103);
    EXPECT_TRUE(index.ShopProdsByGroup("").empty());

    // Build empties the maps.
    index.Build(TablesOf({}));
    EXPECT_EQ(index.ShopProdObject("Currency:101"), nullptr);
}

// The lists returned by these two calls are not used; the calls matter because they make the
// products. Fund is made first and Reset second, so Reset overwrites the entry for SS_SHARED. The
// test above, which asks for neither kind beforehand, gets Fund:9 instead.
TEST(SpecShopIndex, TheSharedServerIdGoesToTheProductBuiltLast) {
    SpecShopIndex index;
    index.Build(TablesOf(ShopRows()));
    index.ShopProdItems(ShopProdKind::Fund);
    index.ShopProdItems(ShopProdKind::Reset);
    EXPECT_EQ(index.ShopProdByServerShopId("SS_SHARED")->Key(), "Reset:7");
}

TEST(SpecShopIndex, ServerShopCurrenciesSkipAndReportMissingRows) {
    SpecShopIndex index;
    index.Build(TablesOf(ShopRows()));
    // Capturing starts after Build, so the counts below hold only what the queries log.
    LogCapture capture;
    const auto items = index.ServerShopCurrencies("Currency:101");
    ASSERT_EQ(items.size(), 2u);
    // Items come in the order of the reward cells: R1 is 500 of item 1, R2 is 3 of item 2.
    EXPECT_EQ(items[0], cb::text::ObtainableItem(cb::text::CurrencyObtain("Dia", 500)));
    EXPECT_EQ(items[1], cb::text::ObtainableItem(cb::text::CurrencyObtain("Coin", 3)));
    EXPECT_EQ(capture.Count(Level::Warning, "[ShopReward] ServerShopReward 행 없음: 'R_MISSING' (Currency:101)"), 1);
    EXPECT_EQ(capture.Count(Level::Warning, "[ShopReward] ServerItem 없음: ItemId=77 ('R_NOITEM')"), 1);
    // The total of 2 shows that the empty first cell is skipped without a message.
    EXPECT_EQ(capture.Count(Level::Warning), 2);

    capture.Clear();
    EXPECT_TRUE(index.ServerShopCurrencies("Currency:103").empty());  // no parsable price
    EXPECT_TRUE(index.ServerShopCurrencies("Currency:102").empty());  // shop row without rewards
    EXPECT_TRUE(index.ServerShopCurrencies("nope").empty());
    EXPECT_EQ(capture.Count(Level::Warning), 0);
    // This price does parse, but SS_SHARED has no ServerShop row. That is a broken link, so unlike
    // the three cases above it is reported, with the product key and the missing id.
    EXPECT_TRUE(index.ServerShopCurrencies("Reset:7").empty());
    EXPECT_EQ(capture.Count(Level::Warning, "[ShopReward] ServerShop 행 없음: Reset:7 → SS_SHARED."), 1);
}

TEST(SpecShopIndex, FundsAndFundRewards) {
    tables::SpecRowSet rows;
    auto fund = [](int32_t id, std::string group) {
        tables::ShopProd_FundRow row;
        row.Id = id;
        row.Group = std::move(group);
        return row;
    };
    // Id 1 appears twice, with groups A and Z, and fund 4 has no group.
    rows.ShopProd_Fund = {fund(1, "A"), fund(2, "B"), fund(3, "A"), fund(4, ""), fund(5, "C"), fund(1, "Z")};
    auto reward = [](int32_t id, int32_t fundId) {
        tables::FundRewardRow row;
        row.Id = id;
        row.FundId = fundId;
        return row;
    };
    rows.FundReward = {reward(10, 1), reward(11, 2), reward(12, 1)};
    SpecShopIndex index;
    index.Build(TablesOf(std::move(rows)));
    // The empty group is dropped, and Z is listed although its row loses the lookup by id to the
    // earlier one. The expected list is in table order and in alphabetical order alike, so it does
    // not settle which of them the index follows.
    EXPECT_EQ(index.FundGroups(), (std::vector<std::string>{"A", "B", "C", "Z"}));
    EXPECT_EQ(index.Fund(1)->Group, "A");  // the first row of the id
    EXPECT_EQ(index.Fund(99), nullptr);
    ASSERT_EQ(index.FundsByGroup("A").size(), 2u);
    EXPECT_EQ(index.FundsByGroup("A")[1]->Id, 3);
    EXPECT_TRUE(index.FundsByGroup("").empty());
    const auto ofOne = index.FundRewardsByFundId(1);
    ASSERT_EQ(ofOne.size(), 2u);
    EXPECT_EQ(ofOne[1]->Id, 12);
    EXPECT_EQ(index.AllFundRewards().size(), 3u);

    // An index that was never built answers with empty lists and null.
    SpecShopIndex empty;
    EXPECT_TRUE(empty.FundGroups().empty());
    EXPECT_EQ(empty.Fund(1), nullptr);
    EXPECT_TRUE(empty.ShopProdItems(ShopProdKind::Fund)->empty());
}

// ---- Missions, quests, attendance, equipment ----

TEST(SpecProgressIndex, GuideQuestTasksByStepCodeAndEventKey) {
    // A task's event key is worked out from its condition type and parameter: GachaCount with
    // "Card" gives Gacha.Pull.Card, while GachaCount without a parameter gives no key.
    // EquipGradeUp needs no parameter.
    tables::SpecRowSet rows;
    auto task = [](int32_t id, int32_t step, std::string code, tables::ConditionType type, std::string param = {}) {
        tables::GuideQuest_TaskRow row;
        row.Id = id;
        row.Step = step;
        row.CodeName = std::move(code);
        row.ConditionType = type;
        row.ConditionParam = std::move(param);
        return row;
    };
    rows.GuideQuest_Task = {task(1, 1, "T1", tables::ConditionType::GachaCount, "Card"),
                            task(2, 1, "T2", tables::ConditionType::GachaCount),
                            task(3, 2, "", tables::ConditionType::EquipGradeUp),
                            task(4, 2, "T4", tables::ConditionType::EquipGradeUp),
                            task(5, 3, "T5", tables::ConditionType::ChapterClear)};
    tables::GuideQuestRow q1;
    q1.Step = 1;
    tables::GuideQuestRow q3;
    q3.Step = 3;
    rows.GuideQuest = {q3, q1};
    SpecProgressIndex index;
    index.Build(TablesOf(std::move(rows)));

    ASSERT_EQ(index.GuideQuestTasksByEventKey("Gacha.Pull.Card").size(), 1u);
    EXPECT_EQ(index.GuideQuestTasksByEventKey("Gacha.Pull.Card")[0]->CodeName, "T1");
    EXPECT_EQ(index.GuideQuestTasks(1).size(), 2u);          // T2 has no event key but is listed
    EXPECT_NE(index.GuideQuestTask("T2"), nullptr);
    ASSERT_EQ(index.GuideQuestTasks(2).size(), 1u);          // the task without code is nowhere
    // Tasks 3 and 4 have the same condition, but task 3 has no code and is left out, so one
    // remains.
    EXPECT_EQ(index.GuideQuestTasksByEventKey("Equip.GradeUp").size(), 1u);
    EXPECT_TRUE(index.GuideQuestTasks(9).empty());
    EXPECT_TRUE(index.GuideQuestTasksByEventKey("").empty());
    EXPECT_EQ(index.GuideQuestTask(""), nullptr);
    EXPECT_EQ(index.GuideQuestMaxStep(), 3);
    EXPECT_NE(index.GuideQuest(3), nullptr);
    // Step 2 has a task but no quest row; tasks do not make a quest exist.
    EXPECT_EQ(index.GuideQuest(2), nullptr);
}

TEST(SpecProgressIndex, MissionsMilestonesAttendanceAndEquipment) {
    tables::SpecRowSet rows;
    auto mission = [](int32_t id, std::string code, std::string key) {
        tables::DailyMissionRow row;
        row.Id = id;
        row.CodeName = std::move(code);
        row.EventKey = std::move(key);
        return row;
    };
    rows.DailyMission = {mission(1, "M1", "Battle.Win"), mission(2, "M2", ""), mission(3, "M3", "Battle.Win")};
    auto milestone = [](int32_t id, int32_t score) {
        tables::DailyMission_MilestoneRow row;
        row.Id = id;
        row.RequiredScore = score;
        return row;
    };
    rows.DailyMission_Milestone = {milestone(1, 50), milestone(2, 10), milestone(3, 50), milestone(4, 20)};
    auto ency = [](int32_t id, int32_t count) {
        tables::Card_Special_EncyRow row;
        row.Id = id;
        row.RequiredCount = count;
        return row;
    };
    rows.Card_Special_Ency = {ency(1, 3), ency(2, 1)};
    tables::AttendanceRow day;
    day.Id = 1;
    day.Day = 7;
    rows.Attendance = {day};
    tables::Equip_GradeUpRow up;
    up.Id = 1;
    up.FromGrade = tables::Grade::S;
    up.FromGradeLevel = 2;
    up.ToGrade = tables::Grade::SS;
    rows.Equip_GradeUp = {up};
    tables::EquipLevelRow level;
    level.Level = 0;
    rows.EquipLevel = {level};
    SpecProgressIndex index;
    EXPECT_TRUE(index.AllDailyMilestones().empty());
    index.Build(TablesOf(std::move(rows)));

    const auto& battle = index.DailyMissionsByEventKey("Battle.Win");
    ASSERT_EQ(battle.size(), 2u);
    EXPECT_EQ(battle[0]->CodeName, "M1");
    EXPECT_EQ(battle[1]->CodeName, "M3");
    EXPECT_TRUE(index.DailyMissionsByEventKey("").empty());
    std::vector<int32_t> ids;
    for (const auto* row : index.AllDailyMilestones()) ids.push_back(row->Id);
    // Sorted by required score, 10, 20, 50, 50; the two rows with 50 keep their table order, 1
    // before 3.
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 4, 1, 3}));
    // These are sorted by required count: row 2 needs 1 and comes before row 1, which needs 3.
    EXPECT_EQ(index.AllSpecialEncyMilestones()[0]->Id, 2);
    // Attendance is found by Day, not by Id: the one row has id 1 and day 7.
    EXPECT_NE(index.Attendance(7), nullptr);
    EXPECT_EQ(index.Attendance(1), nullptr);
    ASSERT_NE(index.EquipGradeUp(tables::Grade::S, 2), nullptr);
    EXPECT_EQ(index.EquipGradeUp(tables::Grade::S, 2)->ToGrade, tables::Grade::SS);
    // The key is the grade and level an item has before the step. Either part alone is not enough,
    // and the grade it leads to is not a key.
    EXPECT_EQ(index.EquipGradeUp(tables::Grade::S, 1), nullptr);
    EXPECT_EQ(index.EquipGradeUp(tables::Grade::SS, 2), nullptr);
    EXPECT_NE(index.EquipLevel(0), nullptr);
    // A table with just level 0 gives the same maximum as an empty one; the lookup of level 0 is
    // what tells them apart.
    EXPECT_EQ(index.EquipMaxLevel(), 0);  // only a level 0
    EXPECT_EQ(index.GuideQuestMaxStep(), 0);
}

}  // namespace
}  // namespace cb::catalog
