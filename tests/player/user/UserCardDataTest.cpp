// The card record: copies of locked and unlocked cards, levels and enhance levels from the
// level unlocks, the stat and default-enhance contributions, and the stored text.

#include <gtest/gtest.h>

#include "domain/card/Card.h"
#include "player/user/UserCardData.h"
#include "tests/player/user/UserFixture.h"

namespace cb::player {
namespace {

using namespace cb::profile::testing;

// Builds a small card table and checks how the card record turns copies and levels into unlock
// state, enhance levels and stat bonuses. The record stores only codes and numbers; whether a card
// starts locked and what a level gives comes from the bound tables, so the fixture sets them
// before a record is used. Adding copies and setting levels create entries on demand, and reads
// work without an entry by falling back to the table row and level 1.
cb::tables::CardRow MakeCard(int32_t id, std::string code, bool locked, std::vector<std::string> unlocks = {}) {
    cb::tables::CardRow row;
    row.Id = id;
    row.CardCode = std::move(code);
    row.IsLock = locked;
    row.IsCollectible = true;
    row.LevelUnlocks = std::move(unlocks);
    return row;
}

class UserCardDataTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        cb::tables::SpecRowSet rows;
        // Each unlock text names a kind, the level that opens it and what it gives. The entries
        // are not in level order, so results must not depend on their position.
        auto grow = MakeCard(1, "Grow", false,
                            {"Enhance,3,1", "Stat,2,Cri,5", "Enhance,7,2", "Stat,4,Cri,3", "Stat,4,Evas,1", "Enhance,1,0"});
        grow.DefAtk = 10;
        grow.LevelAtk = 2;
        // With DefHp at 0 the card adds no Hp line to the stats, which keeps the expected list at
        // three.
        grow.DefHp = 0;
        rows.Card = {grow, MakeCard(2, "Locked", true, {"Enhance,1,1"}), MakeCard(3, "Plain", false)};
        UseTables(std::move(rows));
    }
};

TEST_F(UserCardDataTest, CopiesOfLockedAndUnlockedCards) {
    UserCardData data;
    int collection = 0;
    auto sub = data.SubscribeCollectionChanged([&] { ++collection; });
    // The first copy of a locked card is used up in obtaining it: of 3 copies, 2 stay as the
    // count, while the owned number is still 3. Obtaining is not unlocking, which remains a
    // separate step.
    data.Internal_AddCount("Locked", 3);
    EXPECT_TRUE(data.GetCard("Locked")->Obtained);
    EXPECT_EQ(data.GetCount("Locked"), 2);
    EXPECT_EQ(data.GetOwnedCount("Locked"), 3);
    EXPECT_TRUE(data.CanUnlock("Locked"));
    EXPECT_FALSE(data.IsUnlocked("Locked"));
    // The row grants an enhance level at level 1, but a card that is still locked reports 0.
    EXPECT_EQ(data.GetEnhance("Locked"), 0);

    // An unlocked card has nothing to obtain, so all three copies are counted.
    data.Internal_AddCount("Plain", 3);
    EXPECT_EQ(data.GetCount("Plain"), 3);
    EXPECT_FALSE(data.GetCard("Plain")->Obtained);
    EXPECT_EQ(collection, 2);

    // A negative count never obtains a locked card.
    UserCardData other;
    other.Internal_AddCount("Locked", -1);
    EXPECT_FALSE(other.GetCard("Locked")->Obtained);
    EXPECT_EQ(other.GetCount("Locked"), 0);

    // Without an entry: unlocked unless the row is locked, level 1.
    EXPECT_TRUE(data.IsUnlocked("Grow"));
    EXPECT_EQ(data.GetLevel("Grow"), 1);
    EXPECT_EQ(data.GetEnhance("Grow"), 0);

    data.ClearDirty();
    // The count is already 3 and the card is already unlocked. Neither call changes anything, so
    // neither may mark the record for saving.
    data.Internal_SetCount("Plain", 3);
    data.Internal_Unlock("Plain");
    EXPECT_FALSE(data.IsDirty());
    // The cost of 10 is above the 3 copies held. The level still rises and the count stops at 0
    // instead of going to -7, so callers must check the copies beforehand.
    data.Internal_LevelUp("Plain", 10);
    EXPECT_EQ(data.GetCount("Plain"), 0);
    EXPECT_EQ(data.GetLevel("Plain"), 2);
    // Levels start at 1, and anything lower is raised to it.
    data.Internal_SetLevel("Plain", -4);
    EXPECT_EQ(data.GetLevel("Plain"), 1);

    std::vector<int32_t> counts;
    auto entrySub = data.GetCard("Plain")->OnCountChange.Subscribe([&](int32_t c) { counts.push_back(c); });
    data.Internal_AddCount("Plain", 4);
    EXPECT_EQ(counts, std::vector<int32_t>{4});
    const auto kept = data.GetCard("Plain");
    data.Internal_Remove("Plain");
    EXPECT_EQ(data.GetCard("Plain"), nullptr);
    EXPECT_EQ(kept->Count, 4);  // a reader's entry outlives its removal
}

TEST_F(UserCardDataTest, EnhanceLevelsFollowTheUnlocks) {
    UserCardData data;
    struct Case {
        int32_t Level;
        int32_t Enhance;
    };
    // The highest entry reached replaces the lower ones: level 7 gives 2, not 1 + 2. Between
    // entries, and past the last one, the value holds.
    for (const auto& c : {Case{1, 0}, Case{3, 1}, Case{6, 1}, Case{7, 2}, Case{20, 2}}) {
        SCOPED_TRACE(c.Level);
        data.Internal_SetLevel("Grow", c.Level);
        EXPECT_EQ(data.GetEnhance("Grow"), c.Enhance);
    }
}

TEST_F(UserCardDataTest, StatsAndDefaultEnhanceContributions) {
    UserCardData data;
    data.Internal_SetLevel("Grow", 4);
    data.Internal_SetLevel("Locked", 1);  // a locked card gives no stats
    const auto stats = data.GetStats();
    // Unlike enhance levels, stat entries add up: Cri is 5 from level 2 plus 3 from level 4. Atk
    // grows only with levels above the first, giving 10 + 2 * 3 = 16 at level 4.
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0], (profile::UserStatBonus{"user_card:Grow:Base", "Atk", 10 + 2 * 3}));
    EXPECT_EQ(stats[1], (profile::UserStatBonus{"user_card:Grow", "Cri", 8}));
    EXPECT_EQ(stats[2], (profile::UserStatBonus{"user_card:Grow", "Evas", 1}));

    const auto enhances = data.GetDefCardEnhance();
    ASSERT_EQ(enhances.size(), 2u);
    EXPECT_EQ(enhances[0].Card->CodeName(), "Grow");
    EXPECT_EQ(enhances[0].Level, 1);
    EXPECT_EQ(enhances[1].Card->CodeName(), "Locked");  // counted locked or not
    // Without tables the entries are mere codes, so both lists come back empty. This comes last
    // because the checks above need the catalog.
    cb::catalog::SpecCatalog::Bind(nullptr);
    EXPECT_TRUE(data.GetStats().empty());
    EXPECT_TRUE(data.GetDefCardEnhance().empty());
}

TEST_F(UserCardDataTest, StoredTextRoundTrips) {
    UserCardData data;
    data.Internal_AddCount("Locked", 2);
    data.Internal_SetLevel("Grow", 5);
    // Of the two Locked copies one went into obtaining it, so the stored count is 1. Entries are
    // written in the order they were created, not in table order.
    EXPECT_EQ(data.ToJson(),
              R"({"Items":[{"CodeName":"Locked","Count":1,"Level":1,"IsUnlocked":false,"Obtained":true},)"
              R"({"CodeName":"Grow","Count":0,"Level":5,"IsUnlocked":true,"Obtained":false}]})");
    UserCardData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(data.ToJson()));
    EXPECT_EQ(loaded.ToJson(), data.ToJson());
    // Entries are not matched against the tables: unknown cards stay.
    ASSERT_TRUE(loaded.LoadFromJson(R"({"Items":[{"CodeName":"Gone","Count":4}]})"));
    EXPECT_EQ(loaded.GetCount("Gone"), 4);
    // A stored entry without a level reads as level 1.
    EXPECT_EQ(loaded.GetLevel("Gone"), 1);
}

}  // namespace
}  // namespace cb::player
