// The server ledger's rules one by one: what is sent, merged, restored and hydrated, the
// undecided refund that holds later diffs back, the journal write that must succeed before a
// send, and overlapping spends.

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "tests/services/ledger/LedgerFixture.h"

namespace cb::services::testing {
namespace {

// Drives the server ledger over a scripted transport and checks the orders sent, the fake server's
// counts, the local balance and the pending amount. Tests start from 100 coins and 20 gems, and a
// test that needs a refused or lost answer sets the transport's plan before the call. A refund
// reuses its diff's request id with a suffix, so r1 is undone by r1-refund. The journal outlasts a
// rebuilt ledger, which lets one test play a restart.
class ServerLedgerTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        Seed(kCoin, 100);
        Seed(kGem, 20);
    }
    // Flattens the lines to id and count pairs for comparison with a literal list. An absent list
    // and an empty one both come out empty, so a test that needs the difference checks the
    // optional itself.
    static std::vector<std::pair<int32_t, int64_t>> Lines(const std::optional<std::vector<InventoryLine>>& lines) {
        std::vector<std::pair<int32_t, int64_t>> out;
        if (lines) {
            for (const auto& l : *lines) out.emplace_back(l.ItemId, l.Count);
        }
        return out;
    }
};

// Zero passes for spends and grants alike, but a null currency fails a spend and passes a grant.
// 101 is one more than the seeded 100, so the local balance alone turns it down.
TEST_F(ServerLedgerTest, ArgumentChecksAnswerWithoutSending) {
    struct Case {
        const char* Name;
        std::function<platform::async::Task<bool>()> Call;
        bool Expected;
    };
    const std::vector<Case> cases = {
        {"use short", [&] { return ledger_->UseAsync(C(kCoin), 101, "x", ""); }, false},
        {"use zero", [&] { return ledger_->UseAsync(C(kCoin), 0, "x", ""); }, true},
        {"use null", [&] { return ledger_->UseAsync(nullptr, 5, "x", ""); }, false},
        {"add null", [&] { return ledger_->AddAsync(nullptr, 5, "x", ""); }, true},
        {"add zero", [&] { return ledger_->AddAsync(C(kCoin), 0, "x", ""); }, true},
        {"apply nothing", [&] { return ledger_->ApplyObtainablesAsync({}, "x", "", {}); }, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Await(c.Call()), c.Expected) << c.Name;
    }
    EXPECT_TRUE(transport_.Orders.empty());
    EXPECT_EQ(Count(kCoin), 100);
    EXPECT_EQ(Await(ledger_->SettleAsync()), SettleOutcome::Settled);
    EXPECT_TRUE(transport_.Orders.empty());
}

// The client holds 100 coins and the server 90. The spend passes the local test, the server goes
// from 90 to 80, and the client takes over that 80 instead of its own 100 - 10 = 90.
TEST_F(ServerLedgerTest, ASettledSpendTakesTheServersCountAndReports) {
    Seed(kStamina, 10);
    server_.Counts[kCoin] = 90;  // the server knows of a spend made elsewhere
    std::vector<int32_t> staminaUsed;
    auto sub = core::EventBus::OnNotifiedObs().Subscribe([&](const core::EventBusNotification& n) {
        if (n.Key == "Stamina.Use") staminaUsed.push_back(n.Count);
    });
    EXPECT_TRUE(Await(ledger_->UseAsync(C(kCoin), 10, "buddy_level_up", "B1")));
    EXPECT_EQ(Count(kCoin), 80);
    EXPECT_TRUE(Await(ledger_->UseAsync(C(kStamina), 3, "dungeon_entry", "D1")));
    ASSERT_EQ(transport_.Orders.size(), 2u);
    EXPECT_EQ(transport_.Orders[0].RequestId, "r1");
    EXPECT_FALSE(transport_.Orders[0].Rewards);
    EXPECT_EQ(Lines(transport_.Orders[0].Consumes), (std::vector<std::pair<int32_t, int64_t>>{{kCoin, 10}}));
    EXPECT_TRUE(transport_.Guards[0]);
    EXPECT_EQ(staminaUsed, std::vector<int32_t>{3});
    EXPECT_EQ(reporter_.Lines, (std::vector<std::string>{"spend Coin 10 buddy_level_up B1", "spend Stamina 3 dungeon_entry D1"}));
    EXPECT_FALSE(JournalExists());
}

// Deferred calls change the balance at once and send nothing. The next grant of 4 gems carries
// them: 2 + 3 + 4 become one reward line of 9, the 3 coins go as a consume in the same order, and
// both pending amounts drop to 0.
TEST_F(ServerLedgerTest, PendingDeltasRideWithTheNextDiffMergedByItem) {
    EXPECT_TRUE(Await(ledger_->AddDeferredAsync(C(kGem), 2, "x", "")));
    EXPECT_TRUE(Await(ledger_->AddDeferredAsync(C(kGem), 3, "x", "")));
    EXPECT_TRUE(Await(ledger_->UseDeferredAsync(C(kCoin), 3, "x", "")));
    EXPECT_EQ(Count(kGem), 25);
    EXPECT_EQ(Unsettled(kGem), 5);
    EXPECT_EQ(Unsettled(kCoin), -3);
    EXPECT_TRUE(Await(ledger_->AddAsync(C(kGem), 4, "x", "")));
    ASSERT_EQ(transport_.Orders.size(), 1u);
    EXPECT_EQ(Lines(transport_.Orders[0].Rewards), (std::vector<std::pair<int32_t, int64_t>>{{kGem, 9}}));
    EXPECT_EQ(Lines(transport_.Orders[0].Consumes), (std::vector<std::pair<int32_t, int64_t>>{{kCoin, 3}}));
    EXPECT_EQ(server_.Counts[kGem], 29);
    EXPECT_EQ(Count(kGem), 29);
    EXPECT_EQ(Count(kCoin), 97);
    EXPECT_EQ(Unsettled(kGem), 0);
    EXPECT_EQ(Unsettled(kCoin), 0);
}

// The record starts with 102 coins, 2 of them pending. A code that resolves to no currency is left
// out of the order and its 4 put back as pending, so it neither blocks the coins nor gets lost.
TEST_F(ServerLedgerTest, APendingCodeThatIsNoCurrencyStaysPending) {
    Build(R"({"Items":[{"CodeName":"Ghost","Count":4,"Seeded":true,"Unsettled":4},)"
          R"({"CodeName":"Coin","Count":102,"Seeded":true,"Unsettled":2}]})");
    log::LogCapture logs;
    EXPECT_EQ(Await(ledger_->SettleAsync()), SettleOutcome::Settled);
    EXPECT_EQ(logs.Count(log::Level::Warning, "[ServerInventory] 미정산 해석 실패 — 원복 후 다음 diff 재시도: Ghost x4"), 1);
    ASSERT_EQ(transport_.Orders.size(), 1u);
    EXPECT_EQ(Lines(transport_.Orders[0].Rewards), (std::vector<std::pair<int32_t, int64_t>>{{kCoin, 2}}));
    int32_t ghost = 0;
    for (const auto& e : currency_->Entries()) {
        if (e.CodeName == "Ghost") ghost = e.Unsettled;
    }
    EXPECT_EQ(ghost, 4);
}

// A refusal is a definite answer, so no journal is kept. The carried spend is undone, taking the
// coins from 97 back to 100 with nothing pending, while the 5 gems stay in the balance and pending
// for a later diff.
TEST_F(ServerLedgerTest, ARejectedDiffRefundsCarriedSpendsAndKeepsCarriedGrantsPending) {
    Await(ledger_->UseDeferredAsync(C(kCoin), 3, "x", ""));
    Await(ledger_->AddDeferredAsync(C(kGem), 5, "x", ""));
    transport_.Plan = {Delivery::Refused};
    log::LogCapture logs;
    EXPECT_EQ(Await(ledger_->SettleAsync()), SettleOutcome::Rejected);
    EXPECT_EQ(logs.Count(log::Level::Warning, "[ServerInventory] diff 거부: VALIDATION_FAILED"), 1);
    EXPECT_EQ(Count(kCoin), 100);
    EXPECT_EQ(Unsettled(kCoin), 0);
    EXPECT_EQ(Count(kGem), 25);
    EXPECT_EQ(Unsettled(kGem), 5);
    EXPECT_FALSE(JournalExists());
}

// The order reaches the server but its answer is lost, so the caller hears false although the
// coins went from 100 to 107. The journal entry is dropped and the balance is read from the server
// again.
TEST_F(ServerLedgerTest, AnUnknownGrantIsDroppedAndHydrated) {
    transport_.Plan = {Delivery::DeliverLost};
    log::LogCapture logs;
    EXPECT_FALSE(Await(ledger_->AddAsync(C(kCoin), 7, "x", "")));
    EXPECT_EQ(logs.Count(log::Level::Warning, "[ServerInventory] 미완결 지급 작업 폐기(복구 불요): r1"), 1);
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(transport_.Orders.size(), 1u);  // no refund for a grant
    EXPECT_EQ(Count(kCoin), 107);             // it had arrived
    EXPECT_TRUE(reporter_.Lines.empty());
}

TEST_F(ServerLedgerTest, AnUndecidedRefundHoldsBackLaterDiffsAndIsRetriedUnderTheSameId) {
    Await(ledger_->UseDeferredAsync(C(kCoin), 3, "x", ""));
    // Both answers are lost: the one to the diff r1 and the one to the refund that follows it.
    transport_.Plan = {Delivery::DeliverLost, Delivery::DeliverLost};
    log::LogCapture logs;
    EXPECT_FALSE(Await(ledger_->UseAsync(C(kGem), 4, "x", "")));
    EXPECT_EQ(logs.Count(log::Level::Warning, "[ServerInventory] 환불 결과 불명 — 저널 유지, 다음 부팅 재시도: r1"), 1);
    ASSERT_TRUE(JournalExists());
    const auto kept = ledger_->Journal().TryLoad();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->RequestId, "r1");
    EXPECT_EQ(kept->Deferred, (std::vector<InventoryJournal::Pending>{{"Coin", -3}}));
    EXPECT_EQ(Unsettled(kCoin), 0);  // the carried spend stays with the entry

    // The next diff first tries the refund again and, still undecided, sends nothing of its own.
    transport_.Plan = {Delivery::DeliverLost};
    EXPECT_FALSE(Await(ledger_->AddAsync(C(kGem), 1, "x", "")));
    ASSERT_EQ(transport_.Orders.size(), 3u);
    EXPECT_EQ(transport_.Orders[1].RequestId, "r1-refund");
    EXPECT_EQ(transport_.Orders[2].RequestId, "r1-refund");
    EXPECT_FALSE(transport_.Guards[2]);
    EXPECT_EQ(Lines(transport_.Orders[2].Rewards), (std::vector<std::pair<int32_t, int64_t>>{{kGem, 4}, {kCoin, 3}}));
    EXPECT_FALSE(transport_.Orders[2].Consumes);

    // The next boot settles it: the carried spend is pending again, the balances are the server's.
    Build(currency_->ToJson());
    // However often the refund was repeated, its one id credited the 4 gems once, so the server is
    // back at 20. Coins read 97 because the spend of 3 is pending again on top of the server's
    // 100.
    Await(ledger_->InitializeAsync());
    EXPECT_EQ(transport_.Orders.back().RequestId, "r1-refund");
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(Unsettled(kCoin), -3);
    EXPECT_EQ(Count(kCoin), 97);
    EXPECT_EQ(Count(kGem), 20);
    EXPECT_EQ(server_.Counts[kGem], 20);
}

// A refund refused with 409 is decided: the journal goes and the balance follows the server, where
// the spend stands. Status 0 carries no verdict, so the journal stays for another try and the
// balance reads 100.
TEST_F(ServerLedgerTest, ARefundRefusedWithAStatusMeansTheDiffStands) {
    struct Case {
        int32_t Status;
        bool JournalKept;
    };
    for (const Case c : {Case{409, false}, Case{0, true}}) {
        SCOPED_TRACE(c.Status);
        Build();
        Seed(kCoin, 100);
        transport_.Orders.clear();
        transport_.Plan = {Delivery::DeliverLost, c.Status == 0 ? Delivery::RefusedNoStatus : Delivery::Refused};
        transport_.RefusedStatus = c.Status;
        transport_.RefusedType = "REFUND_CONFLICT";
        EXPECT_FALSE(Await(ledger_->UseAsync(C(kCoin), 10, "x", "")));
        EXPECT_EQ(JournalExists(), c.JournalKept);
        // Refused with a status, the spend stands and the balance follows the server.
        EXPECT_EQ(Count(kCoin), c.JournalKept ? 100 : server_.Counts[kCoin]);
        // The files outlive the ledger built in each pass, so a journal left here could be picked
        // up by a later one.
        files_.Remove("/data/inventory_journal.json");
    }
}

TEST_F(ServerLedgerTest, ADiffWhoseJournalWriteFailedIsNotSent) {
    Await(ledger_->AddDeferredAsync(C(kGem), 5, "x", ""));
    // Makes the very next file step fail, which is the journal write, so it has to be armed right
    // before the settlement. The failure hits once: the second settlement sends the 5 gems that
    // stayed pending, and the server reaches 25.
    files_.FailAtStep(files_.Steps() + 1);
    const log::LogCapture quiet;
    EXPECT_EQ(Await(ledger_->SettleAsync()), SettleOutcome::Unknown);
    EXPECT_TRUE(transport_.Orders.empty());
    EXPECT_EQ(Unsettled(kGem), 5);
    EXPECT_EQ(Count(kGem), 25);
    EXPECT_EQ(Await(ledger_->SettleAsync()), SettleOutcome::Settled);
    EXPECT_EQ(server_.Counts[kGem], 25);
}

// The coin entries 5 and 1 merge into one line of 6, yet the report counts the 4 entries of the
// list. The refused first try must leave no card, coin or report behind, since the same list is
// applied again after it.
TEST_F(ServerLedgerTest, ObtainListsSendTheirCurrenciesAndApplyOnlyOnceSettled) {
    const std::vector<text::ObtainableItem> items{text::CurrencyObtain("Coin", 5), text::CardObtain("C1", 1),
                                                  text::BuddyObtain("B1", 2), text::CurrencyObtain("Coin", 1)};
    transport_.Plan = {Delivery::Refused};
    EXPECT_FALSE(Await(ledger_->ApplyObtainablesAsync(items, "gacha", "G1", {})));
    EXPECT_TRUE(applier_->Cards.empty());
    EXPECT_EQ(Count(kCoin), 100);

    EXPECT_TRUE(Await(ledger_->ApplyObtainablesAsync(items, "gacha", "G1", {})));
    EXPECT_EQ(Lines(transport_.Orders.back().Rewards), (std::vector<std::pair<int32_t, int64_t>>{{kCoin, 6}, {kFrag, 20}}));
    EXPECT_EQ(applier_->Cards["C1"], 1);
    EXPECT_EQ(Count(kCoin), 106);
    EXPECT_EQ(Unsettled(kCoin), 0);  // applied with grant tracking suspended
    EXPECT_EQ(reporter_.Lines, (std::vector<std::string>{"obtained 4 gacha", "offers 4 gacha"}));
}

// Both spends find 10 coins locally, since the first is held in the transport and hasn't settled.
// Unequal results mean exactly one success, so the server ends at 0 and not below.
TEST_F(ServerLedgerTest, TwoOverlappingSpendsCoveredOnceOnlyOneSucceeds) {
    Seed(kCoin, 10);
    transport_.Hold.emplace();
    auto hold = *transport_.Hold;
    auto first = ledger_->UseAsync(C(kCoin), 10, "x", "");
    auto second = ledger_->UseAsync(C(kCoin), 10, "x", "");  // passes the local test, waits for the slot
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());
    // Releasing the hold runs both spends to their end inside this call, which is why the results
    // can be read without awaiting.
    hold.TrySetResult();
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
    EXPECT_NE(first.Result(), second.Result());
    EXPECT_EQ(server_.Counts[kCoin], 0);
    EXPECT_EQ(Count(kCoin), 0);
}

// A page shorter than 100 ends the listing, so 99 items take one call. A full page can't show that
// it was the last, so 100 items take two. With 150 the second page, index 1, fails and the balance
// stays at 0.
TEST_F(ServerLedgerTest, HydrationPagesAtAHundredAndHydratesNothingOnAFailure) {
    struct Case {
        int Items;
        int FailPage;
        int ListCalls;
        bool Hydrated;
    };
    for (const Case c : {Case{99, -1, 1, true}, Case{100, -1, 2, true}, Case{150, 1, 2, false}}) {
        SCOPED_TRACE(c.Items);
        Build();
        transport_.ListCalls = 0;
        transport_.FailListPage = c.FailPage;
        transport_.ListOverride.clear();
        transport_.ListOverride[kCoin] = 42;
        // The coin entry counts towards the total, so 99 items are the coin and 98 fillers.
        for (int id = 1000; static_cast<int>(transport_.ListOverride.size()) < c.Items; ++id) transport_.ListOverride[id] = 1;
        const log::LogCapture quiet;
        Await(ledger_->ResyncAsync());
        EXPECT_EQ(transport_.ListCalls, c.ListCalls);
        EXPECT_EQ(Count(kCoin), c.Hydrated ? 42 : 0);
    }
}

// The server's count plus the pending 10 would pass the largest int32_t, 2147483647, so the sum is
// held there instead of overflowing.
TEST_F(ServerLedgerTest, HydrationCapsTheBalance) {
    Await(ledger_->AddDeferredAsync(C(kCoin), 10, "x", ""));
    transport_.ListOverride[kCoin] = 2147483647;
    Await(ledger_->ResyncAsync());
    EXPECT_EQ(Count(kCoin), 2147483647);
}

// Settling offline reports success but leaves the amounts pending. The later resync adds them to
// the server's counts: 100 - 4 = 96 coins and 20 + 2 = 22 gems.
TEST_F(ServerLedgerTest, OfflineOperationsStayLocalAndOfflineSpendsArePending) {
    transport_.IsOnline = false;
    EXPECT_TRUE(Await(ledger_->UseAsync(C(kCoin), 4, "x", "")));
    EXPECT_FALSE(Await(ledger_->UseAsync(C(kCoin), 1000, "x", "")));
    EXPECT_TRUE(Await(ledger_->AddAsync(C(kGem), 2, "x", "")));
    EXPECT_EQ(Await(ledger_->SettleAsync()), SettleOutcome::Settled);
    Await(ledger_->InitializeAsync());
    EXPECT_TRUE(transport_.Orders.empty());
    EXPECT_EQ(transport_.ListCalls, 0);
    EXPECT_EQ(Unsettled(kCoin), -4);
    EXPECT_EQ(Unsettled(kGem), 2);
    // Back online, hydration keeps the offline spend spent.
    transport_.IsOnline = true;
    Await(ledger_->ResyncAsync());
    EXPECT_EQ(Count(kCoin), 96);
    EXPECT_EQ(Count(kGem), 22);
}

// 130 - 100 goes out as a reward of 30, and 5 - 20 as a consume of 15. The repeated 5 differs by 0
// and sends no order.
TEST_F(ServerLedgerTest, SetSendsTheDifference) {
    Await(ledger_->SetAsync(C(kCoin), 130));
    Await(ledger_->SetAsync(C(kGem), 5));
    Await(ledger_->SetAsync(C(kGem), 5));
    ASSERT_EQ(transport_.Orders.size(), 2u);
    EXPECT_EQ(Lines(transport_.Orders[0].Rewards), (std::vector<std::pair<int32_t, int64_t>>{{kCoin, 30}}));
    EXPECT_EQ(Lines(transport_.Orders[1].Consumes), (std::vector<std::pair<int32_t, int64_t>>{{kGem, 15}}));
    EXPECT_EQ(Count(kCoin), 130);
    EXPECT_EQ(Count(kGem), 5);
}

TEST_F(ServerLedgerTest, NewRequestIdsAre32LowercaseHexDigits) {
    const std::string a = ServerInventoryGateway::NewRequestId();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, ServerInventoryGateway::NewRequestId());
}

}  // namespace
}  // namespace cb::services::testing
