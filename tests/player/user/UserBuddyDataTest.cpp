// The buddy record: the formation repaired on every read against the second slot's unlock and
// the owned buddies, equipping and reordering, fragments for unlocking, and the hero bonuses.

#include <gtest/gtest.h>

#include "domain/creature/BuddyFormation.h"
#include "profile/currency/Currency.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserTutorialData.h"
#include "tests/player/user/UserFixture.h"

namespace cb::player {
namespace {

using namespace cb::profile::testing;
using cb::domain::BuddyFormation;
using Formation = std::vector<std::string>;

// Checks the formation rules on plain lists of codes first, then through the buddy record, and
// last the growth checks that combine record, currency and tables. The record's answers depend on
// its neighbours: a tag in the tutorial record opens the second slot, and fragments in the
// currency record allow an unlock. The fixture therefore sets the tables, puts all three records
// into one registry and binds that registry before a test reads anything. Places in a formation
// hold a buddy code, an empty string or one of the marks @player and @locked.
cb::tables::BuddyRow MakeBuddy(int32_t id, std::string code) {
    cb::tables::BuddyRow row;
    row.Id = id;
    row.CodeName = std::move(code);
    return row;
}

class UserBuddyDataTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        cb::tables::SpecRowSet rows;
        auto b1 = MakeBuddy(1, "B1");
        b1.Hp_Def = 100;
        b1.Hp_Level = 10;
        // With both attack values at 0, B1 gives no attack bonus at all, so the expected lists
        // below hold no entry for it.
        b1.Atk_Def = 0;
        b1.Atk_Level = 0;
        // Just two of these five entries reach GetStats at tier 2: Cri 5 from tier 1 and Evas 3
        // from tier 2. The zero value, the BuddyMana kind and the malformed text must be passed
        // over without spoiling the others.
        b1.TierBonus = {"PlayerStat,0,Cri,0", "PlayerStat,1,Cri,5", "BuddyMana,1,1", "PlayerStat,2,Evas,3", "bad"};
        auto b2 = MakeBuddy(2, "B2");
        b2.UnlockFragments = 10;
        b2.PieceCurrency = "B2Piece";
        // One cost per tier step: 10 from tier 0 to 1, then 60 from tier 1 to 2. The length of the
        // list also sets the top tier, here 2.
        b2.FragmentCosts = {10, 60};
        auto b3 = MakeBuddy(3, "B3");
        b3.UnlockFragments = 5;
        // No currency of this name is in the tables, which makes B3 impossible to unlock whatever
        // the player holds.
        b3.PieceCurrency = "Nope";
        rows.Buddy = {b1, b2, b3};
        rows.ServerItem = {CurrencyRow(1, "B2Piece", cb::tables::CurrencyUseType::None)};
        UseTables(std::move(rows));
        // The registry owns the records. The plain pointers kept here stay valid because the
        // registry is a member of the same fixture.
        buddies = &registry.Add(std::make_unique<UserBuddyData>());
        tutorial = &registry.Add(std::make_unique<UserTutorialData>());
        currency = &registry.Add(std::make_unique<UserCurrencyData>());
        // The buddy record was given no pointer to the other two records, so the bound registry is
        // the link between them.
        profile::UserDataCatalog::Bind(&registry);
    }
    void TearDown() override {
        // The binding outlives a single test, but the registry is destroyed with the fixture. It
        // must be taken away first, or the catalog would point at a dead object.
        profile::UserDataCatalog::Bind(nullptr);
        RecordTest::TearDown();
    }
    profile::UserDataRegistry registry;
    UserBuddyData* buddies = nullptr;
    UserTutorialData* tutorial = nullptr;
    UserCurrencyData* currency = nullptr;
};

TEST(BuddyFormation, RepairTable) {
    const auto known = [](std::string_view code) { return code == "B1" || code == "B2"; };
    struct Case {
        const char* Name;
        std::optional<Formation> Saved;
        // Number of places at the end of the formation that must carry the locked mark.
        int32_t Locked;
        Formation Expected;
    };
    // The cases fix where the hero goes when missing: the middle place if it is empty, otherwise
    // the first empty one, otherwise the first place, pushing its buddy out. So X, B1, B1 first
    // becomes empty, B1, empty, and the hero then takes the first place because the middle is
    // taken. Of repeated codes or heroes the first one stays, and a place that gets locked loses
    // its buddy.
    const Case cases[] = {
        {"three empty, one locked", Formation{"", "", ""}, 1, {"", "@player", "@locked"}},
        {"nothing saved", std::nullopt, 0, {"", "@player", ""}},
        {"hero and a buddy, one locked", Formation{"@player", "B1", ""}, 1, {"@player", "B1", "@locked"}},
        {"unknown and repeated codes", Formation{"X", "B1", "B1"}, 0, {"@player", "B1", ""}},
        {"two heroes", Formation{"@player", "@player", "B2"}, 0, {"@player", "", "B2"}},
        {"too long", Formation{"B1", "@player", "B2", "B1"}, 0, {"B1", "@player", "B2"}},
        {"locked mark beyond the count", Formation{"@locked", "@player", ""}, 0, {"", "@player", ""}},
        {"a buddy in the last place gets locked", Formation{"B1", "@player", "B2"}, 1, {"B1", "@player", "@locked"}},
        {"no free place for the hero", Formation{"B1", "B2", "@locked"}, 1, {"@player", "B2", "@locked"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A missing formation is passed as a null pointer, which is a different input from a list
        // of empty strings.
        EXPECT_EQ(BuddyFormation::Repair(c.Saved ? &*c.Saved : nullptr, 3, c.Locked, known), c.Expected);
    }
}

TEST(BuddyFormation, EquipAndLineups) {
    Formation f{"@player", "B1", "@locked"};
    std::optional<std::string> replaced;
    // With no empty place left, the new buddy takes the place of B1, whose code is handed back. A
    // buddy that already stands there and the hero's mark are both refused.
    EXPECT_TRUE(BuddyFormation::TryEquip(&f, "B2", replaced));
    EXPECT_EQ(replaced, "B1");
    EXPECT_EQ(f, (Formation{"@player", "B2", "@locked"}));
    EXPECT_FALSE(BuddyFormation::TryEquip(&f, "B2", replaced));
    EXPECT_FALSE(BuddyFormation::TryEquip(&f, "@player", replaced));
    // Both buddy places are locked here, so there is nothing to fill and nothing to replace.
    Formation full{"@player", "@locked", "@locked"};
    EXPECT_FALSE(BuddyFormation::TryEquip(&full, "B1", replaced));
    const Formation a{"B1", "@player", ""};
    const Formation b{"", "B1", "@player"};
    // Lineups are compared by their buddies, not by places: both lists hold just B1. BuddyAt
    // counts in the same way, so index 0 skips the empty first place and finds B1 in the second.
    EXPECT_TRUE(BuddyFormation::IsSameLineup(&a, &b));
    EXPECT_EQ(BuddyFormation::BuddyAt(&b, 0), "B1");
    EXPECT_EQ(BuddyFormation::BuddyAt(&b, 1), std::nullopt);
}

TEST_F(UserBuddyDataTest, SavedFormationIsRepairedOnceAndFollowsTheSecondSlot) {
    ASSERT_TRUE(buddies->LoadFromJson(R"({"Buddies":[],"Formation":["","",""],"ObtainShown":[]})"));
    EXPECT_EQ(buddies->Formation(), (Formation{"", "@player", "@locked"}));
    EXPECT_TRUE(buddies->IsDirty());
    // The first read stored the repaired list and marked the record. A second read finds nothing
    // to repair and must leave the flag clear, or every read would ask for a save.
    buddies->ClearDirty();
    (void)buddies->Formation();
    EXPECT_FALSE(buddies->IsDirty());
    EXPECT_EQ(buddies->SlotCapacity(), 1);
    // No call to the buddy record is needed after the unlock. Its next read sees the tag and turns
    // the locked mark into an empty place.
    tutorial->Internal_UnlockObject(UserBuddyData::Slot2UnlockTag);
    EXPECT_EQ(buddies->SlotCapacity(), 2);
    EXPECT_EQ(buddies->Formation(), (Formation{"", "@player", ""}));
}

TEST_F(UserBuddyDataTest, EquipReplacesWhileTheSecondSlotIsLocked) {
    buddies->Internal_Unlock("B1");
    buddies->Internal_Unlock("B2");
    EXPECT_TRUE(buddies->Internal_TryEquip("B1"));
    EXPECT_FALSE(buddies->HasFreeSlot());
    // Only one buddy place is open, so B2 pushes B1 out instead of being refused.
    EXPECT_TRUE(buddies->Internal_TryEquip("B2"));
    EXPECT_FALSE(buddies->IsEquipped("B1"));
    EXPECT_TRUE(buddies->IsEquipped("B2"));
    EXPECT_EQ(buddies->GetEquippedAt(0)->CodeName, "B2");
    // A reorder keeps the lineup; anything else is refused.
    const auto current = buddies->Formation();
    // Reversing moves the places but leaves B2 as the only buddy, so the list is accepted. The
    // next list names B1 instead, which is another lineup. A null element stands for a place
    // without a code.
    std::vector<std::optional<std::string>> reversed(current.rbegin(), current.rend());
    EXPECT_TRUE(buddies->Internal_SetFormation(reversed));
    EXPECT_FALSE(buddies->Internal_SetFormation({std::string("B1"), std::string("@player"), std::nullopt}));
    buddies->Internal_SetEquipped("B2", false);
    EXPECT_EQ(buddies->EquippedCount(), 0);
}

TEST_F(UserBuddyDataTest, BuddiesThePlayerDoesNotOwnNeverStandInTheFormation) {
    EXPECT_FALSE(buddies->Internal_TryEquip("B1"));  // not unlocked
    buddies->Internal_Unlock("B1");
    ASSERT_TRUE(buddies->Internal_TryEquip("B1"));
    // Taking the unlock away also takes the buddy out of the formation. The buddy has to be
    // unlocked and equipped again before removal can be tested the same way.
    buddies->Internal_SetUnlocked("B1", false);
    EXPECT_FALSE(buddies->IsEquipped("B1"));
    buddies->Internal_Unlock("B1");
    ASSERT_TRUE(buddies->Internal_TryEquip("B1"));
    buddies->Internal_Remove("B1");
    EXPECT_EQ(buddies->EquippedCount(), 0);
}

TEST_F(UserBuddyDataTest, UnlockNeedsTheFragments) {
    EXPECT_TRUE(buddies->CanUnlock("B1"));   // no fragments needed
    EXPECT_FALSE(buddies->CanUnlock("B3"));  // its currency does not exist
    EXPECT_FALSE(buddies->CanUnlock("B9"));
    const auto piece = Lookup().CurrencyObject("B2Piece");
    // One fragment below the 10 needed, then exactly 10, to fix that the limit itself is enough.
    currency->Internal_SetCurrency(piece.get(), 9);
    EXPECT_FALSE(buddies->CanUnlock("B2"));
    currency->Internal_SetCurrency(piece.get(), 10);
    EXPECT_TRUE(buddies->CanUnlock("B2"));
    buddies->Internal_Unlock("B2");
    // The fragments are still there, but a buddy that is already unlocked cannot be unlocked
    // again.
    EXPECT_FALSE(buddies->CanUnlock("B2"));
}

TEST_F(UserBuddyDataTest, HeroBonusesByLevelAndTier) {
    buddies->Internal_Unlock("B1");
    buddies->Internal_SetLevel("B1", 5);
    // Level 1 gives the base value, so level 5 gives 100 + 10 * 4 = 140. At tier 0 no tier bonus
    // is listed.
    EXPECT_EQ(buddies->GetStats(), (std::vector<profile::UserStatBonus>{{"user_buddy:B1:Level", "Hp", 140}}));
    buddies->Internal_SetTier("B1", 2);
    // Tier bonuses add up over the tiers reached: at tier 2 the entry of tier 1 still counts
    // beside that of tier 2.
    EXPECT_EQ(buddies->GetStats(), (std::vector<profile::UserStatBonus>{{"user_buddy:B1:Level", "Hp", 140},
                                                              {"user_buddy:B1:Hold", "Cri", 5},
                                                              {"user_buddy:B1:Hold", "Evas", 3}}));
    buddies->Internal_SetUnlocked("B1", false);
    EXPECT_TRUE(buddies->GetStats().empty());

    buddies->Internal_MarkObtainShown("B1");
    // B2 was not unlocked in this test, yet its tier is kept and survives the save and load.
    buddies->Internal_Ascend("B2");
    UserBuddyData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(buddies->ToJson()));
    EXPECT_EQ(loaded.ToJson(), buddies->ToJson());
    EXPECT_TRUE(loaded.IsObtainShown("B1"));
    EXPECT_EQ(loaded.GetTier("B2"), 1);
    ASSERT_TRUE(loaded.LoadFromJson(R"({"Buddies":[{"CodeName":"B5"}]})"));
    // The stored entry has no level, and a missing level must read as 1, not 0. B5 has no table
    // row either.
    EXPECT_EQ(loaded.GetLevel("B5"), 1);
}

}  // namespace
}  // namespace cb::player

#include "player/user/BuddyGrowthJudge.h"

namespace cb::player {
namespace {

// The arguments of CanAscend are tier, top tier, cost and fragments owned; CanLevelUp takes cost
// and owned. Exactly enough is enough, but a cost of 0 means that there is no such step, so it is
// refused rather than free.
TEST(BuddyGrowthJudge, Rules) {
    EXPECT_FALSE(BuddyGrowthJudge::CanAscend(5, 5, 10, 99));
    EXPECT_TRUE(BuddyGrowthJudge::CanAscend(4, 5, 10, 10));
    EXPECT_FALSE(BuddyGrowthJudge::CanAscend(4, 5, 0, 99));
    EXPECT_FALSE(BuddyGrowthJudge::CanLevelUp(0, 99));
    EXPECT_TRUE(BuddyGrowthJudge::CanLevelUp(3, 3));
    EXPECT_FALSE(BuddyGrowthJudge::CanLevelUp(3, 2));
}

TEST_F(UserBuddyDataTest, GrowthChecksNowReadTheRecordsAndTables) {
    buddies->Internal_Unlock("B2");
    const auto piece = Lookup().CurrencyObject("B2Piece");
    currency->Internal_SetCurrency(piece.get(), 50);
    EXPECT_TRUE(BuddyGrowthJudge::CanAscendNow("B2", &Lookup(), buddies, currency));  // 10 of 50
    // Internal_Ascend raises the tier without checking or taking fragments. The balance stays at
    // 50, and the next step now costs 60.
    buddies->Internal_Ascend("B2");
    EXPECT_FALSE(BuddyGrowthJudge::CanAscendNow("B2", &Lookup(), buddies, currency));  // 60 of 50
    buddies->Internal_Ascend("B2");
    // A balance far above any cost leaves the top tier as the only reason for the refusal.
    currency->Internal_SetCurrency(piece.get(), 999);
    EXPECT_FALSE(BuddyGrowthJudge::CanAscendNow("B2", &Lookup(), buddies, currency));  // at the top tier
    // The tables have no "BondFragment" currency: no level-up.
    EXPECT_FALSE(BuddyGrowthJudge::CanLevelUpNow("B2", &Lookup(), buddies, currency));
    EXPECT_FALSE(BuddyGrowthJudge::CanAscendNow("B2", nullptr, buddies, currency));
    EXPECT_FALSE(BuddyGrowthJudge::CanAscendNow("B1", &Lookup(), buddies, currency));  // not unlocked
}

}  // namespace
}  // namespace cb::player
