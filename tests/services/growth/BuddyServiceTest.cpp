// The buddy service: each operation's checks in order and what a failed check leaves, the costs
// and refunds of levels and tiers, the ledger calls, offer triggers, analytics and event-bus keys,
// and a ledger that refuses leaving the record as it was.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player/user/UserBuddyData.h"
#include "player/user/UserCurrencyData.h"
#include "player/user/UserTutorialData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "services/growth/BuddyService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"

namespace cb::services {
namespace {

using testing::Await;
using testing::ExpectError;

// Makes one buddy row. The entries of costs are read by current tier: with {10, 0, 60} the step
// from tier 0 to 1 costs 10, the next is free and the last costs 60. An empty list means no tier
// can be gained.
tables::BuddyRow Buddy(int32_t id, std::string code, std::string piece, int32_t unlock, std::vector<int32_t> costs) {
    tables::BuddyRow row;
    row.Id = id;
    row.CodeName = std::move(code);
    row.PieceCurrency = std::move(piece);
    row.UnlockFragments = unlock;
    row.FragmentCosts = std::move(costs);
    return row;
}

// Runs the service on real buddy and currency records, with recording fakes for the ledger,
// signals, alarms and host. A test sets up state through the Internal_ methods, calls the service,
// then compares the recorded strings and counts, which pins down both what was announced and in
// what order.
class BuddyServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        // Free and Other cost nothing to unlock and have no tiers. Orphan names a piece currency
        // that has no item row below, so looking that currency up must fail.
        rows.Buddy = {Buddy(1, "Free", "", 0, {}), Buddy(2, "Paid", "Piece", 10, {10, 0, 60}),
                      Buddy(3, "Orphan", "Nope", 5, {}), Buddy(4, "Other", "", 0, {})};
        rows.ServerItem = {profile::testing::CurrencyRow(1, "Piece", tables::CurrencyUseType::None),
                           profile::testing::CurrencyRow(2, "BondFragment", tables::CurrencyUseType::None)};
        UseTables(std::move(rows));
        // The registry takes ownership of the records; the raw pointers kept here are valid as
        // long as it lives.
        buddies = &registry.Add(std::make_unique<player::UserBuddyData>());
        tutorial = &registry.Add(std::make_unique<player::UserTutorialData>());
        currency = &registry.Add(std::make_unique<player::UserCurrencyData>());
        // The catalog is bound to this fixture's registry, so TearDown has to undo it.
        profile::UserDataCatalog::Bind(&registry);
        // The ledger works on the currency record and the service on both, so they are made in
        // this order once the records exist.
        ledger = std::make_unique<testing::RecordLedger>(*currency);
        service = std::make_unique<BuddyService>(host, signals, *buddies, *currency, *ledger, alram);
    }
    void TearDown() override {
        // The registry dies with the fixture; without this the catalog would keep a pointer to it
        // into the next test.
        profile::UserDataCatalog::Bind(nullptr);
        RecordTest::TearDown();
    }
    // Adds straight to the record, past the ledger, so a test's starting balance does not show up
    // in ledger->Calls.
    void Give(const char* code, int32_t n) { currency->Internal_AddCurrency(Lookup().CurrencyObject(code).get(), n); }
    int32_t Balance(const char* code) { return currency->GetCurrencyCount(Lookup().CurrencyObject(code).get()); }

    // Nothing was spent, changed, announced or saved.
    void ExpectUntouched(const std::string& name) {
        // Yields are left out because a refused call may still yield. The records are not compared
        // either; a test checks levels, tiers and balances itself.
        EXPECT_TRUE(ledger->Calls.empty()) << name;
        EXPECT_EQ(host.Saves, 0) << name;
        EXPECT_TRUE(Keys.empty()) << name;
        EXPECT_TRUE(signals.Events.empty()) << name;
        EXPECT_EQ(signals.StatsUpdates, 0) << name;
        EXPECT_TRUE(alram.Records.empty()) << name;
    }

    // Declared first and so destroyed last, after the service and ledger that were given its
    // records.
    profile::UserDataRegistry registry;
    player::UserBuddyData* buddies = nullptr;
    player::UserTutorialData* tutorial = nullptr;
    player::UserCurrencyData* currency = nullptr;
    testing::CountingHost host;
    testing::RecordingGrowthSignals signals;
    testing::RecordingAlram alram;
    std::unique_ptr<testing::RecordLedger> ledger;
    std::unique_ptr<BuddyService> service;
    testing::EventKeys events;
    // An alias for the list inside events, so it shows keys recorded at any later time.
    std::vector<std::string>& Keys = events.Keys;
};

TEST_F(BuddyServiceTest, UnlockChecksInOrderAndChangeNothing) {
    buddies->Internal_Unlock("Free");
    // One piece short of the 10 that Paid needs.
    Give("Piece", 9);
    struct Case {
        const char* Code;
        const char* Error;
        const char* Message;
    };
    // The rows follow the order of the checks: empty code, unknown buddy, already unlocked, piece
    // currency without a definition, too few pieces. Free is unlocked above so that it reaches the
    // third one.
    const Case cases[] = {
        {"", "INVALID_REQUEST", "버디 코드 없음"},
        {"Ghost", "NOT_FOUND", "버디 없음"},
        {"Free", "ALREADY_OWNED", "이미 해금됨"},
        {"Orphan", "NOT_FOUND", "Nope 재화 정의 없음"},
        {"Paid", "INSUFFICIENT_CURRENCY", "조각 부족 (10개 필요)"},
    };
    for (const auto& c : cases) ExpectError(Await(service->Unlock({c.Code})), c.Error, c.Message, c.Code);
    ExpectUntouched("unlock");
    EXPECT_FALSE(buddies->IsUnlocked("Paid"));
    EXPECT_EQ(Balance("Piece"), 9);
    // One yield for each of the five refused calls, even the one with an empty code.
    EXPECT_EQ(host.Yields, 5);
}

TEST_F(BuddyServiceTest, UnlockSpendsFragmentsOrNothingWhenFree) {
    // With an unlock cost of 0 the ledger is not called at all, yet the alarm, event, key and save
    // checked below still happen.
    EXPECT_TRUE(Await(service->Unlock({"Free"})).Success);
    EXPECT_TRUE(ledger->Calls.empty());
    Give("Piece", 12);
    EXPECT_TRUE(Await(service->Unlock({"Paid"})).Success);
    EXPECT_EQ(ledger->Calls, std::vector<std::string>{"Use Piece 10 buddy_unlock Paid"});
    // 12 given less 10 spent.
    EXPECT_EQ(Balance("Piece"), 2);
    EXPECT_TRUE(buddies->IsUnlocked("Paid"));
    EXPECT_EQ(buddies->GetLevel("Paid"), 1);
    EXPECT_EQ(alram.Records, (std::vector<std::string>{"BuddyUnlock Free 0", "BuddyUnlock Paid 0"}));
    // The numbers are tier and level: a fresh unlock is announced as tier 0, level 1.
    EXPECT_EQ(signals.Events, (std::vector<std::string>{"BUDDY_TIER_UP Free 0 1", "BUDDY_TIER_UP Paid 0 1"}));
    EXPECT_EQ(Keys, (std::vector<std::string>{"Buddy.Unlock 1", "Buddy.Unlock 1"}));
    EXPECT_EQ(signals.StatsUpdates, 2);
    EXPECT_EQ(host.Saves, 2);
}

TEST_F(BuddyServiceTest, LevelCostsGrowAndTheResetRefundsThem) {
    buddies->Internal_Unlock("Paid");
    // A tier above 0 lets the test show that a level reset leaves the tier alone.
    buddies->Internal_SetTier("Paid", 1);
    // Exactly the cost of the four level-ups below: 1 + 2 + 4 + 6 = 13. The next one would cost 9
    // and finds a balance of 0.
    Give("BondFragment", 13);
    for (int32_t expected : {2, 3, 4, 5}) {
        const auto response = Await(service->LevelUp({"Paid"}));
        ASSERT_TRUE(response.Success) << expected;
        EXPECT_EQ(response.NewLevel, expected);
    }
    EXPECT_EQ(ledger->Calls, (std::vector<std::string>{"Use BondFragment 1 buddy_level_up Paid",
                                                        "Use BondFragment 2 buddy_level_up Paid",
                                                        "Use BondFragment 4 buddy_level_up Paid",
                                                        "Use BondFragment 6 buddy_level_up Paid"}));
    EXPECT_EQ(Balance("BondFragment"), 0);
    // Tier 1 comes before the new level 5.
    EXPECT_EQ(signals.Events.back(), "BUDDY_LEVEL_UP Paid 1 5");
    ExpectError(Await(service->LevelUp({"Paid"})), "INSUFFICIENT_CURRENCY", "BondFragment 부족 (9 필요)", "short");

    // Asked before the reset, while there are still levels to refund; it must promise the same 13
    // that the reset then pays.
    const auto preview = service->GetResetLevelPreview("Paid");
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_EQ(preview[0].Code(), "BondFragment");
    EXPECT_EQ(preview[0].Value(), 13);
    const auto reset = Await(service->ResetLevel({"Paid"}));
    ASSERT_TRUE(reset.Success);
    // Refunds may be absent, so this stops the test before it is dereferenced.
    ASSERT_TRUE(reset.Refunds);
    ASSERT_EQ(reset.Refunds->size(), 1u);
    EXPECT_EQ((*reset.Refunds)[0].Value(), 13);
    EXPECT_EQ(ledger->Calls.back(), "Add BondFragment 13 buddy_reset_refund Paid");
    EXPECT_EQ(buddies->GetLevel("Paid"), 1);
    // Only the level goes back to 1; the tier set at the start stays.
    EXPECT_EQ(buddies->GetTier("Paid"), 1);
    EXPECT_EQ(Balance("BondFragment"), 13);
    EXPECT_EQ(Keys.back(), "Buddy.ResetLevel 1");

    // At level 1 nothing was paid, so a second reset is refused instead of refunding again, and
    // the preview is empty.
    ExpectError(Await(service->ResetLevel({"Paid"})), "INVALID_REQUEST", "초기화할 레벨 없음", "level 1");
    EXPECT_TRUE(service->GetResetLevelPreview("Paid").empty());
    ExpectError(Await(service->LevelUp({"Free"})), "NOT_OWNED", "미해금 버디", "locked");
    ExpectError(Await(service->ResetLevel({""})), "INVALID_REQUEST", "버디 코드 없음", "empty");
}

TEST_F(BuddyServiceTest, RefusedLedgerLeavesLevelAndRecordsAsTheyWere) {
    buddies->Internal_Unlock("Paid");
    // At level 3 the next level costs 4, the amount named in the first message below.
    buddies->Internal_SetLevel("Paid", 3);
    Give("BondFragment", 50);
    Give("Piece", 50);
    // Both balances cover the costs, so the failures below come from the ledger and not from a
    // shortage. The two spending calls still answer with the shortage error.
    ledger->Refuse = true;
    ExpectError(Await(service->LevelUp({"Paid"})), "INSUFFICIENT_CURRENCY", "BondFragment 부족 (4 필요)", "level");
    ExpectError(Await(service->Ascend({"Paid"})), "INSUFFICIENT_CURRENCY", "조각 부족 (10개 필요)", "ascend");
    // The reset keeps the paid levels while its refund is not known to stand.
    ExpectError(Await(service->ResetLevel({"Paid"})), "GRANT_FAILED", "초기화 환급 실패", "reset");
    EXPECT_EQ(buddies->GetLevel("Paid"), 3);
    EXPECT_EQ(buddies->GetTier("Paid"), 0);
    EXPECT_EQ(Balance("BondFragment"), 50);
    EXPECT_EQ(Balance("Piece"), 50);
    // The fake notes a call even when it refuses it: one for the level, one for the tier, one for
    // the refund.
    EXPECT_EQ(ledger->Calls.size(), 3u);
    // Those three attempts are expected, so they are dropped to let the shared check look at
    // saves, keys, signals and alarms.
    ledger->Calls.clear();
    ExpectUntouched("refused");
}

TEST_F(BuddyServiceTest, AscendWalksTheCostsAndStopsAtTheLastTier) {
    buddies->Internal_Unlock("Paid");
    buddies->Internal_Unlock("Free");
    // Free is unlocked but has an empty cost list, so it is already at its last tier.
    ExpectError(Await(service->Ascend({"Free"})), "MAX_LEVEL", "최대 승급", "no tiers");
    ExpectError(Await(service->Ascend({"Ghost"})), "NOT_OWNED", "미해금 버디", "unknown");
    // Pays the first step of 10 and leaves 55, five short of the 60 for the third.
    Give("Piece", 65);
    EXPECT_EQ(Await(service->Ascend({"Paid"})).NewTier, 1);
    EXPECT_EQ(Await(service->Ascend({"Paid"})).NewTier, 2);  // a tier costing 0 is free
    // Still a single ledger call after two ascents: the free step does not go through the ledger.
    EXPECT_EQ(ledger->Calls, std::vector<std::string>{"Use Piece 10 buddy_ascend Paid"});
    ExpectError(Await(service->Ascend({"Paid"})), "INSUFFICIENT_CURRENCY", "조각 부족 (60개 필요)", "short");
    // Brings the balance to exactly 60, which must be enough.
    Give("Piece", 5);
    EXPECT_EQ(Await(service->Ascend({"Paid"})).NewTier, 3);
    // Three costs allow three steps, so tier 3 is the top.
    ExpectError(Await(service->Ascend({"Paid"})), "MAX_LEVEL", "최대 승급", "top");
    EXPECT_EQ(alram.Records, (std::vector<std::string>{"BuddyPromote Paid 1", "BuddyPromote Paid 2",
                                                        "BuddyPromote Paid 3"}));
    EXPECT_EQ(signals.Events.back(), "BUDDY_TIER_UP Paid 3 1");
    // Three copies of the same key, one for each ascent that worked; the refused ones publish
    // none.
    EXPECT_EQ(Keys, (std::vector<std::string>(3, "Buddy.Ascend 1")));
}

TEST_F(BuddyServiceTest, FormationEquipReplacesUnequipsAndReorders) {
    buddies->Internal_Unlock("Free");
    buddies->Internal_Unlock("Other");
    ExpectError(Await(service->Equip({"Paid"})), "NOT_OWNED", "미해금 버디", "locked");
    ExpectError(Await(service->Unequip({"Free"})), "NOT_FOUND", "장착되지 않음", "not placed");
    // A missing list is refused as a bad request and is not taken as an empty formation.
    ExpectError(Await(service->SetFormation({std::nullopt})), "INVALID_REQUEST", "요청 없음", "null");
    ASSERT_TRUE(Await(service->Equip({"Free"})).Success);
    ExpectError(Await(service->Equip({"Free"})), "ALREADY_EQUIPPED", "이미 장착됨", "twice");
    // One place open: the next buddy takes the first buddy's place.
    ASSERT_TRUE(Await(service->Equip({"Other"})).Success);
    EXPECT_FALSE(buddies->IsEquipped("Free"));
    EXPECT_TRUE(buddies->IsEquipped("Other"));

    // Reversing the current formation keeps the same entries and changes at most their order,
    // which is what SetFormation accepts.
    auto order = buddies->Formation();
    std::vector<std::string> reversed(order.rbegin(), order.rend());
    ASSERT_TRUE(Await(service->SetFormation({reversed})).Success);
    EXPECT_EQ(buddies->Formation(), reversed);
    ASSERT_TRUE(Await(service->SetFormation({reversed})).Success);  // unchanged still saves
    auto foreign = reversed;
    // Puts a different code in the first place, so the list no longer holds the entries of the
    // current formation.
    foreign[0] = foreign[0] == "Other" ? "Free" : "Other";
    ExpectError(Await(service->SetFormation({foreign})), "INVALID_REQUEST", "편성 구성이 다르다", "other lineup");

    ASSERT_TRUE(Await(service->Unequip({"Other"})).Success);
    EXPECT_FALSE(buddies->IsEquipped("Other"));
    // Two equips, two formation calls and one unequip succeeded. The refused calls add no key, and
    // the save and stats counts of 5 agree.
    EXPECT_EQ(Keys, (std::vector<std::string>{"Buddy.Equip 1", "Buddy.Equip 1", "Buddy.SetFormation 1",
                                              "Buddy.SetFormation 1", "Buddy.Unequip 1"}));
    EXPECT_EQ(host.Saves, 5);
    EXPECT_EQ(signals.StatsUpdates, 5);
}

TEST_F(BuddyServiceTest, ObtainShownIsMarkedAndSavedOnce) {
    // An empty code is ignored without a save; of the two calls for Paid only the first changes
    // the mark and saves. Paid is never unlocked here, so the mark does not depend on owning the
    // buddy.
    Await(service->MarkObtainShown(""));
    Await(service->MarkObtainShown("Paid"));
    Await(service->MarkObtainShown("Paid"));
    EXPECT_TRUE(buddies->IsObtainShown("Paid"));
    EXPECT_EQ(host.Saves, 1);
    // Unlike the refused unlocks above, marking does not yield, and it publishes no key.
    EXPECT_EQ(host.Yields, 0);
    EXPECT_TRUE(Keys.empty());
}

}  // namespace
}  // namespace cb::services
