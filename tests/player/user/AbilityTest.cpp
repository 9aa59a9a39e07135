// The ability record and the bonus cache built from the owned abilities' metadata cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "player/user/AbilityBonusCache.h"
#include "player/user/UserAbilityData.h"
#include "tests/player/user/UserFixture.h"

namespace cb::player {
namespace {

using namespace cb::profile::testing;

// The function has the same name as the row type, so the type has to be written with its
// namespace. The arguments are taken by value and moved into the row, which lets callers pass
// literals and braced lists.
cb::tables::AbilityRow AbilityRow(int32_t id, std::string code, std::vector<std::string> meta) {
    cb::tables::AbilityRow row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.Metadata = std::move(meta);
    return row;
}

cb::tables::LobbyDungeonRow LobbyRow(int32_t id, std::string code, std::string currency) {
    cb::tables::LobbyDungeonRow row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.Currency = std::move(currency);
    return row;
}

class AbilityTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        cb::tables::SpecRowSet rows;
        // The expected sums in the tests are worked out from these cells. Cells appear with and
        // without square brackets, two abilities raise the same Stamina maximum, and "Bad" mixes
        // unusable cells with one good one.
        rows.Ability = {AbilityRow(1, "Cap5", {"CurrencyMax,Stamina,5", "AdRemove"}),
                        AbilityRow(2, "Cap10", {"[CurrencyMax,Stamina,10]", "DailyCharge,Daily,2"}),
                        AbilityRow(3, "Lobby", {"LobbyDungeonDailyCharge,1"}),
                        AbilityRow(4, "Scout", {"ScoutReward,7", "ScoutReward,3", "ScoutFastUnlimited"}),
                        AbilityRow(5, "Bad", {"CurrencyMax,Stamina,abc", "Nonsense,1", "  ", "DailyCharge,Daily,1"})};
        // L1 and L3 share a currency on purpose, so a bonus given per lobby dungeon reaches KeyA
        // twice and KeyB once.
        rows.LobbyDungeon = {LobbyRow(1, "L1", "KeyA"), LobbyRow(2, "L2", "KeyB"), LobbyRow(3, "L3", "KeyA")};
        UseTables(std::move(rows));
    }
};

TEST_F(AbilityTest, RecordAddsEachCodeOnceAndRoundTrips) {
    UserAbilityData data;
    std::vector<std::string> added;
    auto sub = data.SubscribeAbilityAdded([&](const std::string& code) { added.push_back(code); });
    data.Internal_AddAbility("Cap5");
    // The first add marked the record. Clearing the mark here means the check below sees only the
    // repeated and the empty code.
    data.ClearDirty();
    data.Internal_AddAbility("Cap5");
    data.Internal_AddAbility("");
    EXPECT_FALSE(data.IsDirty());
    data.Internal_AddAbility("Scout");
    // Four calls give two events, so neither the duplicate nor the empty code reached the
    // subscriber.
    EXPECT_EQ(added, (std::vector<std::string>{"Cap5", "Scout"}));
    EXPECT_EQ(data.ToJson(), R"({"OwnedCodes":["Cap5","Scout"]})");

    UserAbilityData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.GetOwnedCodes(), data.GetOwnedCodes());
    EXPECT_TRUE(loaded.HasAbility("Scout"));
    EXPECT_EQ(loaded.OwnedCount(), 2);
    // A text without the list empties the record. The two codes loaded just before are not kept.
    ASSERT_TRUE(loaded.LoadFromJson("{}"));
    EXPECT_EQ(loaded.OwnedCount(), 0);
    cb::log::LogCapture log;
    // A number where a code string is expected refuses the load.
    EXPECT_FALSE(loaded.LoadFromJson(R"({"OwnedCodes":[1]})"));
    EXPECT_EQ(UserAbilityData().ToJson(), R"({"OwnedCodes":[]})");
}

TEST_F(AbilityTest, CacheSumsTheOwnedAbilitiesAndRebuildsWhenOneIsGained) {
    UserAbilityData data;
    AbilityBonusCache cache(&data);
    // Asking before anything is owned makes the cache answer once with 0, so the 5 after the next
    // add shows that it does not hold on to an old answer.
    EXPECT_EQ(cache.GetMaxBonus("Stamina"), 0);
    data.Internal_AddAbility("Cap5");
    EXPECT_EQ(cache.GetMaxBonus("Stamina"), 5);
    EXPECT_TRUE(cache.HasEffect("AdRemove"));
    EXPECT_FALSE(cache.HasEffect("ScoutFastUnlimited"));
    data.Internal_AddAbility("Cap10");
    data.Internal_AddAbility("Lobby");
    data.Internal_AddAbility("Scout");
    // 5 from Cap5 and 10 from the bracketed cell of Cap10.
    EXPECT_EQ(cache.GetMaxBonus("Stamina"), 15);
    // Only Cap10 names Daily. The lobby cell names no currency and pays into the currencies of the
    // lobby dungeon rows instead.
    EXPECT_EQ(cache.GetDailyChargeBonus("Daily"), 2);
    EXPECT_EQ(cache.GetDailyChargeBonus("KeyA"), 2);  // two lobby dungeons share it
    EXPECT_EQ(cache.GetDailyChargeBonus("KeyB"), 1);
    // Both cells belong to the same ability and are added up, 7 + 3, rather than the last one
    // winning.
    EXPECT_EQ(cache.GetScoutRewardBonus(), 10);
    EXPECT_TRUE(cache.HasEffect("ScoutFastUnlimited"));
    EXPECT_EQ(cache.GetMaxBonus("Other"), 0);
}

TEST_F(AbilityTest, MalformedCellsAreSkippedWithOneWarningPerBuild) {
    cb::log::LogCapture log;
    UserAbilityData data;
    AbilityBonusCache cache(&data);
    data.Internal_AddAbility("Bad");
    EXPECT_EQ(cache.GetMaxBonus("Stamina"), 0);  // "abc" is no number: no bonus, not 0 granted
    // The good cell comes last in the row, so a refused cell does not stop the ones after it from
    // being read.
    EXPECT_EQ(cache.GetDailyChargeBonus("Daily"), 1);
    (void)cache.GetDailyChargeBonus("Daily");
    // Three queries have been made by now and there are two warnings, not six, so the cells were
    // parsed once and the result reused.
    EXPECT_EQ(log.Count(cb::log::Level::Warning, "[AbilityBonusCache]"), 2);
    EXPECT_TRUE(log.Contains("'CurrencyMax,Stamina,abc' (ability=Bad)"));
    EXPECT_FALSE(cache.HasEffect("Nonsense"));
}

TEST_F(AbilityTest, WithoutTablesOrRecordTheCacheAnswersNothing) {
    UserAbilityData data;
    data.Internal_AddAbility("Cap5");
    AbilityBonusCache none(nullptr);
    EXPECT_EQ(none.GetMaxBonus("Stamina"), 0);
    // The record owns Cap5, which gives 5 Stamina and AdRemove while tables are bound, so the
    // empty answers below come from the missing tables alone.
    cb::catalog::SpecCatalog::Bind(nullptr);
    AbilityBonusCache unbound(&data);
    EXPECT_EQ(unbound.GetMaxBonus("Stamina"), 0);
    EXPECT_FALSE(unbound.HasEffect("AdRemove"));
}

}  // namespace
}  // namespace cb::player
