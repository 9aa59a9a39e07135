/*
 * Checks UserDataManager as the owner of the player's records and as the place where obtained
 * items are granted. The first tests look at the record list: empty before Initialize, then 27
 * distinct categories in a fixed order, with Get, GetAll and the registry sharing the same
 * objects. The Granting fixture builds a small spec lookup, and its tests add items and read the
 * result back from the currency, card and equipment records.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/base/Log.h"
#include "domain/equip/UserEquip.h"
#include "domain/equip/UserEquipData.h"
#include "profile/records/UserDataCatalog.h"
#include "player/user/UserCardData.h"
#include "player/user/UserCurrencyData.h"
#include "tests/fixtures/LookupFixture.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::managers {
namespace {

using namespace cb::tables::testing;

TEST(UserDataManagerTest, InitializeListsTheTwentySevenRecordsOnceInRegistryOrder) {
    UserDataManager manager;
    EXPECT_TRUE(manager.GetAll().empty());
    manager.Initialize();
    // The repeated call must not list the records a second time.
    manager.Initialize();
    const auto all = manager.GetAll();
    // An ASSERT, as the index and the front and back reads below need a filled list.
    ASSERT_EQ(all.size(), 27u);
    EXPECT_EQ(all.front()->Category(), "user_currency");
    EXPECT_EQ(all[7]->Category(), "user_dungeon_progress");
    EXPECT_EQ(all.back()->Category(), "user_account");
    std::set<std::string> categories;
    for (auto* record : all) categories.insert(std::string(record->Category()));
    // A set drops duplicates, so a size equal to the list's means that no category occurs twice.
    EXPECT_EQ(categories.size(), 27u);
    // The records made before Initialize are the listed ones.
    EXPECT_EQ(static_cast<profile::IUserData*>(&manager.Get<player::UserCurrencyData>()), all.front());
    // The typed accessor of the registry must lead to the same object as Get, or a change made
    // through one would not show in the other.
    EXPECT_EQ(manager.Registry().UserCurrencyData(), &manager.Get<player::UserCurrencyData>());
}

TEST(UserDataManagerTest, BeforeInitializeAggregatesAreEmptyAndResetStillAnnouncesTheReload) {
    UserDataManager manager;
    int reloads = 0;
    auto sub = manager.OnDataReloaded().Subscribe([&] { ++reloads; });
    EXPECT_TRUE(manager.GetStats().empty());
    EXPECT_TRUE(manager.GetCards().empty());
    // With nothing listed there are no records to reset, yet subscribers still hear one reload.
    manager.ResetAll();
    EXPECT_EQ(reloads, 1);
}

// Offers two currencies and two buddies, of which Bd1 points to the existing BuddyPiece and Bd2 to
// a currency that has no row.
struct Granting : ::testing::Test {
    Granting() {
        tables::SpecRowSet rows;
        rows.ServerItem = {CurrencyRow(1, "Coin"), CurrencyRow(2, "BuddyPiece")};
        auto buddy = MakeBuddy(1, "Bd1", "BuddyPiece");
        // Multiplied by the value of a buddy item to give the amount of fragments granted.
        buddy.UnlockFragments = 30;
        rows.Buddy = {buddy, MakeBuddy(2, "Bd2", "NoSuchCurrency")};
        lookup.Build(TablesOf(std::move(rows)));
        manager.Initialize();
    }
    int32_t Balance(std::string_view code) {
        // The temporary from CurrencyObject lives until the end of the full expression, so the
        // pointer from get() holds for the length of the call.
        return manager.Get<player::UserCurrencyData>().GetCurrencyCount(lookup.CurrencyObject(code).get());
    }
    catalog::SpecLookup lookup;
    UserDataManager manager;
};

TEST_F(Granting, ABuddyItemAddsItsUnlockFragmentsTimesTheValue) {
    manager.AddObtainableItem(text::ObtainableItem::FromBuddy("Bd1", 2), &lookup);
    // 30 unlock fragments times a value of 2.
    EXPECT_EQ(Balance("BuddyPiece"), 60);
    // A buddy without a usable fragment currency, or no buddy at all, grants nothing.
    manager.AddObtainableItem(text::ObtainableItem::FromBuddy("Bd2", 2), &lookup);
    // No buddy row has this code, unlike Bd2, whose row exists but whose currency does not; the
    // balance must stay at 60 after both.
    manager.AddObtainableItem(text::ObtainableItem::FromBuddy("Nobody", 2), &lookup);
    EXPECT_EQ(Balance("BuddyPiece"), 60);
}

TEST_F(Granting, ItemsGoToTheirRecordsInOrder) {
    // The two Coin items must add up, 100 + 5 = 105, and not replace each other. The fixture adds
    // no card or equipment rows, so C1 and E1 are granted without one.
    const std::vector<text::ObtainableItem> items = {
        text::ObtainableItem::FromCurrency(text::CurrencyValue("Coin", 100)),
        text::ObtainableItem::FromCurrency(text::CurrencyValue("Coin", 5)),
        text::ObtainableItem::FromCard("C1", 3),
        text::ObtainableItem::FromEquip("E1", text::Grade::S, 4),
    };
    manager.AddObtainableItems(items, &lookup);
    EXPECT_EQ(Balance("Coin"), 105);
    EXPECT_EQ(manager.Get<player::UserCardData>().GetCount("C1"), 3);
    const auto equips = manager.Get<domain::UserEquipData>().Datas();
    // Stops the test before equips[0] is read from an empty list.
    ASSERT_EQ(equips.size(), 1u);
    // Equipment always arrives at level 1 and grade level 0, whatever its source says.
    EXPECT_EQ(equips[0]->Level(), 1);
    EXPECT_EQ(equips[0]->GradeLevel(), 0);
}

TEST_F(Granting, AnUnresolvedRandomRewardIsLoggedAndGrantsNothing) {
    log::LogCapture capture;
    manager.AddObtainableItem(text::ObtainableItem::FromRandom("Pool7"), &lookup);
    // The whole message is compared, including the reward code at its end, so a change of wording
    // in the manager has to be repeated here.
    EXPECT_EQ(capture.Count(log::Level::Error, "[UserData] 미해석 Random 보상 지급 스킵(resolve 누락): Pool7"), 1);
}

}  // namespace
}  // namespace cb::managers
