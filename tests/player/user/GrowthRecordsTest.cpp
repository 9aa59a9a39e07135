// Encyclopedia, expedition, training and ultimate records, the training formulas, the
// encyclopedia reward cells, the prologue gate and the ultimate equip plan.

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "profile/records/UserDataRegistry.h"
#include "player/user/EncyclopediaReward.h"
#include "player/user/PrologueGate.h"
#include "player/user/TrainingCalc.h"
#include "player/user/UserEncyclopediaData.h"
#include "player/user/UserExpeditionData.h"
#include "player/user/UserTrainingData.h"
#include "player/user/UserUltimateData.h"
#include "tests/player/user/UserFixture.h"

namespace cb::player {
namespace {

using namespace cb::profile::testing;

cb::tables::TrainingAdvanceRow Rank(int32_t id, int32_t hp, int32_t atk, int32_t advHp, int32_t advAtk) {
    cb::tables::TrainingAdvanceRow row;
    row.id = id;
    row.hp = hp;
    row.atk = atk;
    row.advancementHp = advHp;
    row.advancementAtk = advAtk;
    return row;
}

class GrowthRecordsTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        cb::tables::SpecRowSet rows;
        // Each rank holds the gain per level and a separate advancement bonus. The values differ
        // from rank to rank, so a total shows which ranks it used.
        rows.TrainingAdvance = {Rank(1, 10, 2, 100, 20), Rank(2, 30, 4, 300, 40), Rank(3, 50, 6, 500, 60)};
        cb::tables::Card_Special_EncyRow e1;
        e1.Id = 1;
        e1.CodeName = "E1";
        // The relic sits between the two stat rewards so that the tests can see whether positions
        // are kept when a reward is not a stat.
        e1.Rewards = {"Stat,Atk,5", "Relic,R1", "Stat,Hp,7"};
        cb::tables::Card_Special_EncyRow e2 = e1;
        e2.Id = 2;
        e2.CodeName = "E2";
        e2.Rewards = {"Stat,Atk,abc", "Currency,Coin,100", "Stat,Cri,1"};
        rows.Card_Special_Ency = {e1, e2};
        UseTables(std::move(rows));
    }
};

TEST(TrainingCalc, TiersCapsAndFloors) {
    // The lower of the two levels decides the tier: 25 and 12 give tier 1, while 25 and 20 below
    // give tier 2.
    EXPECT_EQ(TrainingCalc::Tier(25, 12), 1);
    EXPECT_EQ(TrainingCalc::Cap(1), 20);
    EXPECT_TRUE(TrainingCalc::CanUpgrade(12, 1));
    // Tier 1 is capped at level 20, so 12 can still rise and 25 cannot. Once the other level
    // reaches 20, the tier is 2 and 25 may rise again.
    EXPECT_FALSE(TrainingCalc::CanUpgrade(25, 1));
    EXPECT_EQ(TrainingCalc::Tier(25, 20), 2);
    EXPECT_TRUE(TrainingCalc::CanUpgrade(25, 2));
    EXPECT_EQ(TrainingCalc::NextFloor(0, 0), 1);
    // The shown level counts from the start of the tier: 25 in tier 2 is 5 past 20.
    EXPECT_EQ(TrainingCalc::DisplayLevel(25, 2), 5);
    EXPECT_EQ(TrainingCalc::RankId(0), 1);
    // Without tables both totals are 0, whatever the levels.
    EXPECT_EQ(TrainingCalc::ComputeTotalStats(3, 3, nullptr), (std::pair<int32_t, int32_t>{0, 0}));
}

TEST_F(GrowthRecordsTest, TrainingTotalsAndContribution) {
    // (15, 12): rank 1 gives 10 levels of each, rank 2 gives 2 HP and 5 attack levels; tier 1
    // adds the advancement bonuses of ranks 1 and 2.
    EXPECT_EQ(TrainingCalc::ComputeTotalStats(15, 12, &Lookup()),
              (std::pair<int32_t, int32_t>{10 * 10 + 2 * 30 + 100 + 300, 10 * 2 + 5 * 4 + 20 + 40}));
    // Tier 0 already includes the advancement bonus of rank 1, so an untrained player has 100 HP
    // and 20 attack.
    EXPECT_EQ(TrainingCalc::ComputeTotalStats(0, 0, &Lookup()), (std::pair<int32_t, int32_t>{100, 20}));
    // Beyond the last rank the gains stop with the table.
    EXPECT_EQ(TrainingCalc::ComputeTotalStats(100, 100, &Lookup()).first, 10 * 10 + 10 * 30 + 10 * 50 + 900);

    UserTrainingData data;
    // Attack comes first in the arguments, but the computed pair starts with HP. Level 15 is
    // attack and 12 is HP, which is why the stats below read 100 attack and 560 HP.
    data.Internal_SetLevels(15, 12);
    const auto stats = data.GetStats();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0], (profile::UserStatBonus{"user_training:Atk", "Atk", 100}));
    EXPECT_EQ(stats[1], (profile::UserStatBonus{"user_training:Hp", "Hp", 560}));
    EXPECT_EQ(data.ToJson(), "{\n    \"AtkLevel\": 15,\n    \"HpLevel\": 12\n}");

    UserTrainingData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.AtkLevel(), 15);
    cb::log::LogCapture log;
    EXPECT_FALSE(loaded.LoadFromJson("not json"));
    // A refused load drops the levels read before, 15 and 12, back to 0.
    EXPECT_EQ(loaded.AtkLevel(), 0);
    EXPECT_EQ(log.Count(cb::log::Level::Error), 1);
    // Changed after a refused load, it is still never saved over the stored levels.
    profile::UserDataRegistry registry;
    auto& training = registry.Add(std::make_unique<UserTrainingData>());
    registry.LoadAll({{"user_training", "{broken"}});
    // This makes a change that would normally be collected for saving. The refused load is what
    // keeps it out of the collected list.
    training.Internal_SetLevels(1, 0);
    EXPECT_TRUE(registry.CollectDirty().empty());
}

TEST_F(GrowthRecordsTest, EncyclopediaClaimsGiveTheirStatRewards) {
    UserEncyclopediaData data;
    int changed = 0;
    auto sub = data.OnChanged.Subscribe([&] { ++changed; });
    data.Internal_Claim("E1");
    data.ClearDirty();
    data.Internal_Claim("E1");
    data.Internal_Claim("");
    EXPECT_FALSE(data.IsDirty());
    // The repeated and the empty claim raise no event, so only the first claim is counted.
    EXPECT_EQ(changed, 1);
    auto stats = data.GetStats();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0], (profile::UserStatBonus{"user_encyclopedia:E1:0", "Atk", 5}));
    // The key ends with the position in the reward cells. The relic at position 1 gives no stat
    // but keeps its place, so HP has 2 and not 1.
    EXPECT_EQ(stats[1], (profile::UserStatBonus{"user_encyclopedia:E1:2", "Hp", 7}));
    data.Internal_Claim("E2");
    stats = data.GetStats();
    ASSERT_EQ(stats.size(), 3u);  // "abc" is no number: that reward gives nothing
    // Of the cells of E2, the first is unreadable and the second is a currency. Only the last
    // gives a stat, again under its original position.
    EXPECT_EQ(stats[2].SubKey, "user_encyclopedia:E2:2");
    EXPECT_EQ(data.ToJson(), R"({"ClaimedCodeNames":["E1","E2"]})");
}

TEST(EncyclopediaRewardParser, Cells) {
    struct Case {
        const char* Cell;
        EncyclopediaReward Expected;
    };
    // Square brackets around a cell are optional, and a relic has no amount and reads as 0. A cell
    // with a bad number, an unknown kind or no text gives a default reward instead of an error.
    const Case cases[] = {
        {"Stat,Atk,5", {EncyclopediaRewardKind::Stat, "Atk", 5}},
        {"[Relic,R1]", {EncyclopediaRewardKind::Relic, "R1", 0}},
        {"Currency,Coin,100", {EncyclopediaRewardKind::Currency, "Coin", 100}},
        {"Stat,Atk,x", {}},
        {"Gift,Coin,1", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cell);
        EXPECT_EQ(EncyclopediaRewardParser::Parse(c.Cell), c.Expected);
    }
}

TEST_F(GrowthRecordsTest, ExpeditionCountsResetAfterMidnight) {
    UserExpeditionData data;
    SetNow(At(2026, 3, 4, 23, 0));
    int changed = 0;
    auto sub = data.SubscribeChanged([&] { ++changed; });
    data.Internal_AddAdUsed(2);
    data.Internal_AddStaminaUsed(1);
    EXPECT_EQ(data.AdUsedToday(), 2);
    data.ClearDirty();
    changed = 0;
    SetNow(At(2026, 3, 5, 0, 0, 1));
    // The date is checked on reading, so the first getter after midnight clears the counts and
    // marks the record.
    EXPECT_EQ(data.AdUsedToday(), 0);
    EXPECT_TRUE(data.IsDirty());
    // The reset on reading is silent; subscribers hear only of real changes and must not expect a
    // call at midnight.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(data.StaminaUsedToday(), 0);
    data.Internal_SetLastClaimTicks(638000000000000000);
    UserExpeditionData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
    // The tick count is far beyond 32 bits and has to come back from the text unchanged.
    EXPECT_EQ(loaded.LastClaimTicks(), 638000000000000000);
}

TEST(UserUltimateData, OwnersAndPlans) {
    UserUltimateData data;
    data.Internal_SetCard(UserUltimateData::PlayerOwner, "U1");
    data.Internal_SetCard("B1", "U2");
    // The player is stored under the empty owner name.
    EXPECT_EQ(data.GetEquipped(""), "U1");
    // An empty name is a real answer here, the player. Only a missing value means that nobody has
    // the card, so callers must not treat the two alike.
    EXPECT_EQ(data.FindOwner("U1"), "");
    EXPECT_EQ(data.FindOwner("U2"), "B1");
    EXPECT_EQ(data.FindOwner(""), std::nullopt);
    EXPECT_TRUE(data.IsEquippedByAnyone("U2"));
    // B1 does hold a card, and an empty card code does not match it.
    EXPECT_FALSE(data.IsEquipped("B1", ""));

    // The card is already where it should go, so the plan only says so and moves nothing.
    EXPECT_EQ(UltimateEquipPlanner::Compute(&data, "", "U1"), (UltimateEquipPlan{true, std::nullopt, std::nullopt}));
    // U2 has to leave B1, and the player's U1 is displaced. The plan names both, so the caller can
    // act on them.
    EXPECT_EQ(UltimateEquipPlanner::Compute(&data, "", "U2"), (UltimateEquipPlan{false, "B1", "U1"}));
    // U3 has no owner and B2 has no card, so there is nothing to take off on either side.
    EXPECT_EQ(UltimateEquipPlanner::Compute(&data, "B2", "U3"), (UltimateEquipPlan{}));
    EXPECT_EQ(UltimateEquipPlanner::Compute(nullptr, "", "U1"), (UltimateEquipPlan{}));

    data.ClearDirty();
    data.Internal_Clear("Nobody");
    // Clearing an owner without a card still marks the record.
    EXPECT_TRUE(data.IsDirty());
    UserUltimateData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(R"({"Entries":[{"CardCode":"U9"}]})"));  // a missing owner is the player
    EXPECT_EQ(loaded.GetEquipped(""), "U9");
    ASSERT_TRUE(loaded.LoadFromJson("{}"));
    EXPECT_TRUE(loaded.Entries().empty());
    EXPECT_TRUE(loaded.GetCards().empty());  // no tables
}

TEST(PrologueGate, PlaysOnlyForANewPlayer) {
    EXPECT_TRUE(PrologueGate::ShouldPlay(false, false, false));
    // Each of the three flags is enough by itself to keep the prologue from playing.
    EXPECT_FALSE(PrologueGate::ShouldPlay(true, false, false));
    EXPECT_FALSE(PrologueGate::ShouldPlay(false, true, false));
    EXPECT_FALSE(PrologueGate::ShouldPlay(false, false, true));
}

}  // namespace
}  // namespace cb::player
