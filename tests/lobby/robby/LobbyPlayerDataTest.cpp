// The lobby's player stats: the combat power from the stat definitions and the stored player
// stats, recomputed when the records report a change, nothing before initialisation, and the
// popup that follows rises of the power in bursts on the virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/stat/Stat.h"
#include "domain/calc/GameCalc.h"
#include "domain/creature/PlayerStatComposer.h"
#include "domain/creature/StatCatalog.h"
#include "domain/creature/StatDef.h"
#include "lobby/robby/LobbyPlayerData.h"
#include "tables/schema/SpecTables.h"

namespace cb::lobby::test {
namespace {

using domain::ItemStatGain;
using domain::UserStatEntry;

// Attack weighted 2 (base 10), HP weighted 1 (base 1000), critical chance weighted 3 (base 0):
// the power with no stored stats is 10 * 2 + 1000 = 1020.
class LobbyPlayerDataTest : public ::testing::Test {
protected:
    // The definitions and the source of stored stats are bound into statics, which the destructor
    // unbinds. The stored stats are given as a function over `entries`, so a test changes what the
    // next computation reads simply by assigning to that member.
    LobbyPlayerDataTest() {
        auto list = std::make_shared<domain::StatCatalog::List>();
        const struct {
            const char* code;
            int32_t score;
            float value;
        } rows[] = {{"Atk", 2, 10.0f}, {"Hp", 1, 1000.0f}, {"CriPercent", 3, 0.0f}};
        int32_t id = 1;
        for (const auto& r : rows) {
            tables::StatRow row;
            row.Id = id++;
            row.CodeName = r.code;
            row.CombatValue = r.score;
            row.DefaultValue = r.value;
            // A floor far below the values used here, so that a lower limit cannot alter an
            // expected result.
            row.MinValue = -1e9f;
            list->push_back(std::make_shared<const domain::StatDef>(row));
        }
        defs = list;
        domain::StatCatalog::BindList(list);
        domain::PlayerStatComposer::BindUserStats([this] { return entries; });
    }
    ~LobbyPlayerDataTest() override {
        domain::PlayerStatComposer::BindUserStats({});
        domain::StatCatalog::Bind({});
    }
    // The result points into the list held by `defs` and is valid as long as the fixture. An
    // unknown code gives null, and a gain with a null definition is skipped, so a misspelt code in
    // a test would drop its gain silently.
    const domain::StatDef* Def(std::string_view code) const {
        for (const auto& def : *defs) {
            if (def->CodeName() == code) return def.get();
        }
        return nullptr;
    }

    std::shared_ptr<const domain::StatCatalog::List> defs;
    std::vector<UserStatEntry> entries;
    cb::Event<> recordsChanged;
};

TEST_F(LobbyPlayerDataTest, NothingIsReadBeforeInitialisation) {
    // Stored attack is present from the start, so reading too early would show as a power of 1030
    // instead of 0.
    entries = {{"user_equip:Sword:0", "Atk", 5}};
    LobbyPlayerData data(&recordsChanged);
    int32_t updates = 0;
    const auto sub = data.OnUpdateUserStats.Subscribe([&] { ++updates; });
    const ItemStatGain gains[] = {{Def("Atk"), 5.0f}};
    EXPECT_EQ(data.CombatValue(), 0);
    EXPECT_EQ(data.GetStat("Atk"), nullptr);
    EXPECT_EQ(data.GetItemCombatDelta(gains), 0);
    // Neither a refresh nor a record change builds the stats.
    data.Refresh();
    recordsChanged.Raise();
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(data.IsInitialized());
    EXPECT_EQ(data.CombatValue(), 0);
}

TEST_F(LobbyPlayerDataTest, CombatPowerCountsTheStoredPlayerStats) {
    struct Case {
        const char* Name;
        std::vector<UserStatEntry> Entries;
        int64_t Power;
        float Atk;
    };
    // Each power is the sum of value times weight: two sources of attack give (10 + 5 + 3) * 2 +
    // 1000 = 1036, and the fourth case gives 10 * 2 + 1200 + 4 * 3 = 1232.
    const std::vector<Case> cases = {
        {"no stored stats", {}, 1020, 10.0f},
        {"attack from one item", {{"user_equip:Sword:0", "Atk", 5}}, 1030, 15.0f},
        {"two sources of attack add up", {{"user_equip:Sword:0", "Atk", 5}, {"user_equip:Axe:0", "Atk", 3}}, 1036, 18.0f},
        {"HP and critical chance", {{"user_equip:Mail:0", "Hp", 200}, {"ability:Eye", "CriPercent", 4}}, 1232, 10.0f},
        {"a code the stats do not have is skipped", {{"user_equip:Ring:0", "Luck", 50}}, 1020, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        entries = c.Entries;
        LobbyPlayerData data(&recordsChanged);
        int32_t updates = 0;
        // Subscribed before initialisation, so the single update counted below is the one that
        // initialisation sends.
        const auto sub = data.OnUpdateUserStats.Subscribe([&] { ++updates; });
        data.EnsureInitialized();
        data.EnsureInitialized();  // only the first call acts
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(data.CombatValue(), c.Power);
        ASSERT_NE(data.GetStat("Atk"), nullptr);
        EXPECT_FLOAT_EQ(data.GetStat("Atk")->Value(), c.Atk);
        EXPECT_EQ(data.GetStat("Luck"), nullptr);
    }
}

TEST_F(LobbyPlayerDataTest, ARecordChangeOrARefreshRecomputesWithoutStackingEarlierBonuses) {
    entries = {{"user_equip:Sword:0", "Atk", 5}};
    LobbyPlayerData data(&recordsChanged);
    std::vector<int64_t> seen;
    const auto sub = data.OnUpdateUserStats.Subscribe([&] { seen.push_back(data.CombatValue()); });
    data.EnsureInitialized();
    // The sword is replaced by a stronger one: its bonus replaces the old one.
    entries = {{"user_equip:Sword:0", "Atk", 20}};
    recordsChanged.Raise();
    // Unequipped: the lobby refreshes after the equipment change.
    entries.clear();
    data.Refresh();
    data.Refresh();
    // The stronger sword gives (10 + 20) * 2 + 1000 = 1060; had the old bonus stayed, it would be
    // 1070. The last value appears twice because a refresh notifies even when the power is
    // unchanged.
    EXPECT_EQ(seen, (std::vector<int64_t>{1030, 1060, 1020, 1020}));
}

TEST_F(LobbyPlayerDataTest, DisposeStopsListeningAndDropsTheStatsAndListeners) {
    LobbyPlayerData data(&recordsChanged);
    int32_t updates = 0;
    const auto sub = data.OnUpdateUserStats.Subscribe([&] { ++updates; });
    data.EnsureInitialized();
    ASSERT_EQ(updates, 1);
    data.Dispose();
    EXPECT_FALSE(data.IsInitialized());
    EXPECT_EQ(data.CombatValue(), 0);
    EXPECT_EQ(data.GetStat("Atk"), nullptr);
    // Both directions are cut: the data no longer listens to the records, and its own listeners
    // are dropped. The change and the refresh below therefore leave the count at 1.
    EXPECT_FALSE(recordsChanged.HasSubscribers());
    EXPECT_FALSE(data.OnUpdateUserStats.HasSubscribers());
    recordsChanged.Raise();
    data.Refresh();
    EXPECT_EQ(updates, 1);
    // Built afresh on the next need, listening once again.
    entries = {{"user_equip:Sword:0", "Atk", 5}};
    data.EnsureInitialized();
    EXPECT_EQ(data.CombatValue(), 1030);
    // Exactly one: disposing and building again must not leave two subscriptions, which would
    // recompute twice for each change.
    EXPECT_EQ(recordsChanged.SubscriberCount(), 1);
}

TEST_F(LobbyPlayerDataTest, TheRecordsEventMayEndBeforeTheData) {
    auto event = std::make_unique<cb::Event<>>();
    LobbyPlayerData data(event.get());
    data.EnsureInitialized();
    // The event ends while the data is still subscribed to it. Refresh reads the stored stats
    // directly, so it still computes the power.
    event.reset();
    data.Refresh();
    EXPECT_EQ(data.CombatValue(), 1020);
    data.Dispose();  // detaching from the ended event is harmless
}

TEST_F(LobbyPlayerDataTest, ItemCombatDeltaWeighsGainsByTheCurrentStats) {
    struct Case {
        const char* Name;
        std::vector<ItemStatGain> Gains;
        int64_t Delta;
    };
    // Each gain counts by its stat's weight, so the third case gives 5 * 2 + 10 * 1 + 1 * 3 = 23.
    // A gain without a definition adds nothing and does not stop the ones after it.
    const std::vector<Case> cases = {
        {"no gains", {}, 0},
        {"attack", {{Def("Atk"), 5.0f}}, 10},
        {"attack, HP and critical chance", {{Def("Atk"), 5.0f}, {Def("Hp"), 10.0f}, {Def("CriPercent"), 1.0f}}, 23},
        {"a gain without a definition is skipped", {{nullptr, 50.0f}, {Def("Hp"), 7.0f}}, 7},
    };
    LobbyPlayerData data(&recordsChanged);
    data.EnsureInitialized();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(data.GetItemCombatDelta(c.Gains), c.Delta);
    }
}

TEST_F(LobbyPlayerDataTest, TheLobbyHeroWearsTheRunHerosDefaultSkins) {
    // Built without a records event and never initialised: the skin names depend on neither.
    const LobbyPlayerData data;
    EXPECT_EQ(data.DefaultSkinName(), "default");
    EXPECT_EQ(data.CurrentSkinNames(), (std::vector<std::string>{"01/01-00", "03/03-00"}));
}

}  // namespace
}  // namespace cb::lobby::test
