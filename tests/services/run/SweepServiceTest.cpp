// The general sweep: its checks before any spend, free tickets before paid ones, the entry cost
// per sweep, one payment that is given back whole when a part of it is refused, and the
// recharge of free tickets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/user/UserCurrencyData.h"
#include "services/run/SweepService.h"
#include "tests/fixtures/services/CountingHost.h"
#include "tests/fixtures/services/RecordingPorts.h"
#include "tests/fixtures/services/RunTablesFixture.h"

namespace cb::services {
namespace {

using player::DungeonEntryConfig;
using testing::Await;
using testing::ExpectError;

// Every test starts from the same purse of 20 stamina, 2 free tickets and 5 paid ones. A sweep is
// judged from three sides: its response, the ordered list of ledger calls and the number of saves
// at the host.
class SweepServiceTest : public testing::RunTablesTest {
protected:
    // The base set-up comes first, then the service over the ports, then the balances; a test that
    // needs other numbers overwrites them with Set.
    void SetUp() override {
        RunTablesTest::SetUp();
        service.emplace(host, signals, database, currency, ledger);
        Set("Stamina", 20);
        Set("FreeTicket", 2);
        Set("PaidTicket", 5);
    }
    // Writes straight into the currency data and not through the ledger, so arranging a balance
    // leaves no entry in ledger.Calls and the exact call lists below stay valid.
    void Set(const std::string& code, int32_t count) { currency.Internal_SetCurrency(CurrencyOf(code), count); }
    int32_t Count(const std::string& code) { return currency.GetCurrencyCount(CurrencyOf(code)); }
    // The free ticket's code is fixed, while an empty paid code asks for a sweep that has no paid
    // ticket to fall back on.
    SweepExecuteResponse Sweep(int32_t count, std::string dungeon = "D1", std::string paid = "PaidTicket") {
        return Await(service->Execute({std::move(dungeon), count, "FreeTicket", std::move(paid)}));
    }
    // The order is stamina, free, paid, so one comparison with {20, 2, 5} shows that a refund was
    // complete.
    std::vector<int32_t> Balances() { return {Count("Stamina"), Count("FreeTicket"), Count("PaidTicket")}; }

    testing::CountingHost host;
    testing::RecordingRunSignals signals;
    testing::EntryConfigDatabase database;
    player::UserCurrencyData currency;
    // Built over the currency member, which therefore has to stay declared above it.
    testing::RecordLedger ledger{currency};
    std::optional<SweepService> service;
};

// The last two rows sit just past a limit: 8 sweeps need one ticket more than 2 + 5 = 7, and 3
// sweeps at 5 stamina need 15 where 14 are held.
TEST_F(SweepServiceTest, RefusalsComeBeforeAnySpend) {
    struct Case {
        const char* Dungeon;
        int32_t Count;
        int32_t Stamina;
        const char* Error;
        std::string Message;
    } cases[] = {
        {"", 1, 20, "INVALID_REQUEST", "DungeonCode 누락"},
        {"D1", 0, 20, "INVALID_REQUEST", "SweepCount must be positive: 0"},
        {"Nope", 1, 20, "NOT_FOUND", "Dungeon not found: Nope"},
        {"D1", 8, 20, "INSUFFICIENT_CURRENCY", "Insufficient sweep tickets: free=2, paid=5, need=8"},
        {"D1", 3, 14, "INSUFFICIENT_CURRENCY", "Insufficient entry currency: have=14, need=15"},
    };
    for (const auto& c : cases) {
        // Stamina alone is set per row; the tickets keep their 2 and 5 because no row gets as far
        // as spending them.
        Set("Stamina", c.Stamina);
        const auto refused = Sweep(c.Count, c.Dungeon);
        ExpectError(refused, c.Error, c.Message, c.Message);
        // A refused sweep still carries a reward list, which is empty rather than absent.
        ASSERT_TRUE(refused.Rewards);
        EXPECT_TRUE(refused.Rewards->empty());
        EXPECT_EQ(refused.UsedFreeTickets + refused.UsedPaidTickets + refused.TotalEntryCost, 0);
    }
    EXPECT_TRUE(ledger.Calls.empty());
    EXPECT_EQ(host.Saves, 0);
    // Unbinding the tables has to come last, since the rows above look up their dungeon in them. A
    // single sweep would otherwise be affordable, so the refusal can come from the missing tables
    // alone.
    catalog::SpecCatalog::Bind(nullptr);
    ExpectError(Sweep(1), "NOT_FOUND", "Spec lookup unavailable", "no tables");
}

// Traced for the first row: 3 sweeps take both free tickets and 1 of the 5 paid ones, and cost 3 x
// 5 = 15 stamina. An Ad entry costs nothing even with an amount of 5 in its config, and neither
// does a dungeon without a config.
TEST_F(SweepServiceTest, FreeTicketsGoFirstAndTheEntryCostIsPerSweep) {
    using Type = DungeonEntryConfig::CurrencyType;
    struct Case {
        const char* Name;
        int32_t Count;
        std::optional<DungeonEntryConfig> Config;
        const char* Paid;
        // With an empty paid code NewPaid is 0, although the purse still holds 5 paid tickets.
        int32_t UsedFree, UsedPaid, EntryCost, NewFree, NewPaid;
        // An entry reads verb, currency, amount, reason and a tag. The stamina entries end in a
        // space because their tag is empty.
        std::vector<std::string> Calls;
    } cases[] = {
        {"free then paid", 3, DungeonEntryConfig{}, "PaidTicket", 2, 1, 15, 0, 4,
         {"Use Stamina 15 sweep_start ", "Use FreeTicket 2 sweep_start free", "Use PaidTicket 1 sweep_start paid"}},
        {"free only", 2, DungeonEntryConfig{Type::Ad, "Stamina", 5}, "", 2, 0, 0, 0, 0,
         {"Use FreeTicket 2 sweep_start free"}},
        {"no config", 1, std::nullopt, "PaidTicket", 1, 0, 0, 1, 5, {"Use FreeTicket 1 sweep_start free"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Tickets are refilled per row but stamina is not: the first row leaves 20 - 15 = 5, and
        // the other two need none.
        Set("FreeTicket", 2);
        Set("PaidTicket", 5);
        ledger.Calls.clear();
        database.Entry = c.Config;
        const auto swept = Sweep(c.Count, "D1", c.Paid);
        ASSERT_TRUE(swept.Success);
        EXPECT_EQ(swept.UsedFreeTickets, c.UsedFree);
        EXPECT_EQ(swept.UsedPaidTickets, c.UsedPaid);
        EXPECT_EQ(swept.TotalEntryCost, c.EntryCost);
        EXPECT_EQ(swept.NewFreeBalance, c.NewFree);
        EXPECT_EQ(swept.NewPaidBalance, c.NewPaid);
        ASSERT_TRUE(swept.Rewards);
        EXPECT_TRUE(swept.Rewards->empty());  // the sweep yields nothing, so nothing is granted
        EXPECT_EQ(ledger.Calls, c.Calls);
    }
    // One save for each of the three sweeps, however many ledger calls a sweep made.
    EXPECT_EQ(host.Saves, 3);
    EXPECT_TRUE(signals.DungeonRewards.empty());
}

// The payment runs stamina, free, paid, and is undone in the opposite order from the last part
// that went through. A refused call is still listed, but gets no matching Add.
TEST_F(SweepServiceTest, ARefusedPartOfThePaymentGivesTheRestBack) {
    struct Case {
        // Zero-based position among the sweep's own ledger calls. The Add calls that follow have
        // other positions and so succeed.
        int RefusedCall;
        const char* Message;
        std::vector<std::string> Calls;
    } cases[] = {
        {0, "Entry currency consume failed", {"Use Stamina 15 sweep_start "}},
        {1, "Sweep ticket consume failed",
         {"Use Stamina 15 sweep_start ", "Use FreeTicket 2 sweep_start free", "Add Stamina 15 sweep_start "}},
        {2, "Sweep ticket consume failed",
         {"Use Stamina 15 sweep_start ", "Use FreeTicket 2 sweep_start free", "Use PaidTicket 1 sweep_start paid",
          "Add FreeTicket 2 sweep_start free", "Add Stamina 15 sweep_start "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.RefusedCall);
        ledger.Calls.clear();
        ledger.RefuseCall = c.RefusedCall;
        ExpectError(Sweep(3), "INSUFFICIENT_CURRENCY", c.Message, c.Message);
        EXPECT_EQ(ledger.Calls, c.Calls);
        // This also lets the next row start without a refill, as the purse is back at its opening
        // state.
        EXPECT_EQ(Balances(), (std::vector<int32_t>{20, 2, 5}));
    }
    EXPECT_EQ(host.Saves, 0);
}

TEST_F(SweepServiceTest, RechargeGrantsFreeTicketsAndReportsARefusal) {
    struct Case {
        const char* Code;
        int32_t Amount;
        const char* Error;
        std::string Message;
    } cases[] = {
        {"", 1, "INVALID_REQUEST", "FreeTicketCurrencyCode 누락"},
        {"FreeTicket", 0, "INVALID_REQUEST", "Amount must be positive: 0"},
        {"Mana", 1, "NOT_FOUND", "Currency not found: Mana"},
    };
    for (const auto& c : cases) ExpectError(Await(service->Recharge({c.Code, c.Amount, false})), c.Error, c.Message, c.Message);
    EXPECT_TRUE(ledger.Calls.empty());

    // The two grants add up: 2 + 3 = 5 without the ad, then 5 + 3 = 8 with it.
    for (const bool viaAd : {false, true}) {
        const auto recharged = Await(service->Recharge({"FreeTicket", 3, viaAd}));
        ASSERT_TRUE(recharged.Success);
        EXPECT_EQ(recharged.NewBalance, viaAd ? 8 : 5);
    }
    EXPECT_EQ(ledger.Calls.back(), "Add FreeTicket 3 sweep_recharge ");
    EXPECT_EQ(host.Saves, 2);

    // From here the ledger turns the grant down, so the balance stays at 8 and the save count at
    // 2.
    ledger.Refuse = true;
    ExpectError(Await(service->Recharge({"FreeTicket", 3, false})), "GRANT_FAILED", "소탕권 충전 실패", "refused");
    EXPECT_EQ(Count("FreeTicket"), 8);
    EXPECT_EQ(host.Saves, 2);
}

}  // namespace
}  // namespace cb::services
