// The lobby's currency change source and the purchase gate over the player's currency record,
// on a virtual clock.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/currency/LobbyCurrencyChangeSource.h"
#include "lobby/currency/PurchaseGate.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "profile/records/RecordClock.h"
#include "tests/fixtures/UserFixture.h"

namespace cb::lobby::test {
namespace {

using namespace cb::profile::testing;
using cb::tables::CurrencyUseType;
using std::chrono::minutes;

// Shared set-up for the source and gate tests. Two clocks are moved separately: SetNow sets the
// record time from which recharges are worked out, while clock.AdvanceSeconds runs the frame loop
// and with it the source's ticks. A recharge test has to move both, since a due unit reaches
// earlier subscribers at a tick.
class LobbyCurrencyTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        // Starts at 5 and gains one unit per 10 minutes up to 30, so a count of 2 charged 20
        // minutes ago reads as 4.
        auto stamina = CurrencyRow(3, "Stamina", CurrencyUseType::ChargeMinute, {5});
        stamina.ChargeMinute = 10;
        stamina.ChargeCountMax = 30;
        // Daily and Weekly both carry a reset charge, yet GetEffectiveResetCharge is expected to
        // give 5 for Daily and -1 for Weekly.
        auto daily = CurrencyRow(4, "Daily", CurrencyUseType::ResetDay);
        daily.ResetCharge = 5;
        auto weekly = CurrencyRow(5, "Weekly", CurrencyUseType::ResetWeek);
        weekly.ResetCharge = 3;
        // The row order matters: TimeDerivedCodes is expected to list Stamina, Daily and Weekly in
        // this order, leaving out Coin and Ticket.
        rows.ServerItem = {CurrencyRow(1, "Coin", CurrencyUseType::None, {100}), stamina, daily, weekly,
                           CurrencyRow(6, "Ticket", CurrencyUseType::Gacha, {3})};
        UseTables(std::move(rows));
    }
    // Returns a raw pointer whose object is kept alive by the shared pointer stored in held_, so
    // it stays valid for the rest of the test. Growth of the vector moves the shared pointers, not
    // the currencies they point to.
    const profile::Currency* C(std::string_view code) {
        held_.push_back(Lookup().CurrencyObject(code));
        return held_.back().get();
    }
    // A record holding one stamina entry charged last at the given time.
    static std::string Stamina(int count, TimePoint charged) {
        // Seeded is true, so the table's starting grant of 5 is not added: a record written with 2
        // reads as 2. LastChargeTicks is the moment from which the recharge is counted.
        return R"({"Items":[{"CodeName":"Stamina","Count":)" + std::to_string(count) + R"(,"LastResetTicks":0,"LastChargeTicks":)" +
               std::to_string(profile::RecordClock::TicksOf(charged)) + R"(,"BonusMax":0,"Seeded":true,"Unsettled":0}]})";
    }

    log::LogCapture logs;
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    // Makes the loop's scheduler the current one, so that waiting coroutines go on when the clock
    // advances. It is declared after the loop it refers to and is therefore destroyed before it.
    platform::async::CurrentSchedulerScope scope{loop.Scheduler()};
    player::UserCurrencyData data;
    std::vector<std::shared_ptr<const profile::Currency>> held_;
};

// What one subscriber heard, in order.
struct Heard {
    std::vector<std::string> calls;
    // The handler captures this, so a Heard must stay in place and outlive its subscription. The
    // tests declare it before the Subscription for that reason.
    profile::ICurrencyChangeSource::Handler Handler() {
        return [this](const std::string& code, int32_t amount) { calls.push_back(code + "=" + std::to_string(amount)); };
    }
};

TEST_F(LobbyCurrencyTest, ASubscriberHearsTheAmountAtOnceAndThenEachChangeOnce) {
    LobbyCurrencyChangeSource source(&data);
    Heard coin, unknown, empty;
    Subscription first = source.Subscribe("Coin", coin.Handler());
    Subscription missing = source.Subscribe("Nope", unknown.Handler());
    Subscription none = source.Subscribe("", empty.Handler());
    EXPECT_EQ(coin.calls, (std::vector<std::string>{"Coin=100"})) << "the initial grant, read at once";
    EXPECT_TRUE(unknown.calls.empty()) << "an unknown code waits for a change";
    EXPECT_FALSE(none.IsActive());

    // A counter that subscribes again drops its earlier handle: one call per change.
    first = source.Subscribe("Coin", coin.Handler());
    // 100 + 20 gives one "Coin=120". If the earlier handle were still active, the same change
    // would be heard twice. The second "Coin=100" comes from the new subscription's immediate
    // read.
    data.Internal_AddCurrency(C("Coin"), 20);
    EXPECT_EQ(coin.calls, (std::vector<std::string>{"Coin=100", "Coin=100", "Coin=120"}));
    // Assigning an empty Subscription releases the handle, which ends the calls without touching
    // the source.
    first = Subscription();
    data.Internal_AddCurrency(C("Coin"), 1);
    EXPECT_EQ(coin.calls.size(), 3u) << "dropped: nothing more";

    Heard replay;
    Subscription again = source.Subscribe("Coin", replay.Handler());
    // Nothing has changed since the subscription, so the second "Coin=121" (120 + 1) comes from
    // the replay alone.
    source.ReplayAll();
    EXPECT_EQ(replay.calls, (std::vector<std::string>{"Coin=121", "Coin=121"}));
    source.Dispose();
    data.Internal_AddCurrency(C("Coin"), 1);
    EXPECT_EQ(replay.calls.size(), 2u) << "a disposed source follows nothing";
}

TEST_F(LobbyCurrencyTest, ARechargeWhileTheLobbyWasClosedIsSeenAtOnceByANewSubscriberAndByTheOthersAtTheNextTick) {
    // The last charge is set to the current record time, so nothing is due when the first
    // subscriber reads 2.
    ASSERT_TRUE(data.LoadFromJson(Stamina(2, Now())));
    LobbyCurrencyChangeSource source(&data);
    Heard early;
    Subscription s1 = source.Subscribe("Stamina", early.Handler());
    ASSERT_EQ(early.calls, (std::vector<std::string>{"Stamina=2"}));

    SetNow(Now() + minutes(20));  // two units due
    Heard late;
    Subscription s2 = source.Subscribe("Stamina", late.Handler());
    EXPECT_EQ(late.calls, (std::vector<std::string>{"Stamina=4"})) << "the read applies the recharge";
    EXPECT_EQ(early.calls.size(), 1u) << "that read raises nothing";

    // Stops just short of the 5 second tick, so the early subscriber still holds the old amount
    // although the record already stands at 4.
    clock.AdvanceSeconds(4.9);
    EXPECT_EQ(early.calls.size(), 1u);
    // One more unit becomes due, 4 to 5. The early subscriber goes straight from 2 to 5 and is not
    // told of the 4 in between.
    SetNow(Now() + minutes(10));
    clock.AdvanceSeconds(0.2);  // the tick at 5 s
    EXPECT_EQ(early.calls, (std::vector<std::string>{"Stamina=2", "Stamina=5"}));
    EXPECT_EQ(late.calls.back(), "Stamina=5");
    EXPECT_EQ(source.TimeDerivedCodes(), (std::vector<std::string>{"Stamina", "Daily", "Weekly"}));

    // Nothing due: the next tick tells nobody.
    clock.AdvanceSeconds(5);
    EXPECT_EQ(early.calls.size(), 2u);
    source.Dispose();
    // Makes another unit due on purpose: the silence afterwards then shows that no tick was
    // delivered, not that there was nothing to report.
    SetNow(Now() + minutes(10));
    clock.AdvanceSeconds(10);
    EXPECT_EQ(early.calls.size(), 2u) << "disposed: the tick loop has ended";
}

TEST_F(LobbyCurrencyTest, AFailedRefreshPassIsLoggedAndTheNextTickRunsAgain) {
    ASSERT_TRUE(data.LoadFromJson(Stamina(2, Now())));
    LobbyCurrencyChangeSource source(&data);
    int calls = 0;
    // The first call is the immediate read inside Subscribe, which must succeed. The second comes
    // from the tick at 5 s and throws, so the fault falls inside the refresh pass.
    Subscription s = source.Subscribe("Stamina", [&](const std::string&, int32_t) {
        if (++calls == 2) throw std::runtime_error("counter fault");
    });
    SetNow(Now() + minutes(10));
    clock.AdvanceSeconds(5.1);
    EXPECT_EQ(calls, 2);
    // A fatal check, because back() on an empty list of entries would be undefined.
    ASSERT_FALSE(logs.Entries().empty());
    EXPECT_NE(logs.Entries().back().Message.find("[LobbyCurrencyChangeSource]"), std::string::npos);
    // A fresh unit has to be due, or the tick at 10 s would have no change to report and the count
    // would stay at 2 even with a running loop.
    SetNow(Now() + minutes(10));
    clock.AdvanceSeconds(5);
    EXPECT_EQ(calls, 3) << "the loop goes on after a failed pass";
}

TEST_F(LobbyCurrencyTest, TheCapAndResetChargeAfterTheSlash) {
    LobbyCurrencyChangeSource source(&data);
    // A source without a record is still usable: its limits come back as -1 and a subscription
    // reports an amount of 0.
    LobbyCurrencyChangeSource empty(nullptr);
    // -1 stands for no number to show. MaxWithoutRecord is what the source built on nullptr gives,
    // so even Stamina, capped at 30 in the table, yields -1 there.
    const struct {
        const char* Code;
        int32_t Max, Reset, MaxWithoutRecord;
    } rows[] = {
        {"Stamina", 30, -1, -1},
        {"Daily", -1, 5, -1},
        {"Weekly", -1, -1, -1},  // a weekly reset shows the currency's own charge
        {"Coin", -1, -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Code);
        EXPECT_EQ(source.GetEffectiveMax(*C(row.Code)), row.Max);
        EXPECT_EQ(source.GetEffectiveResetCharge(*C(row.Code)), row.Reset);
        EXPECT_EQ(empty.GetEffectiveMax(*C(row.Code)), row.MaxWithoutRecord);
        EXPECT_EQ(empty.GetEffectiveResetCharge(*C(row.Code)), -1);
    }
    Heard heard;
    // Unlike an unknown code on a real record, which stays silent, a known code without a record
    // is answered at once with 0.
    Subscription s = empty.Subscribe("Coin", heard.Handler());
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"Coin=0"}));
}

TEST_F(LobbyCurrencyTest, TheGateAllowsWhatTheTypeAndBalanceAllow) {
    // The rows with costs of 50 and 51 sit on either side of this balance and pin down that an
    // exact match is enough.
    data.Internal_SetCurrency(C("Coin"), 50);
    struct Row {
        const char* Name;
        bool Set;
        PurchaseType Type;
        std::optional<text::CurrencyValue> Cost;
        std::optional<int32_t> Remaining;
        bool CanClick;
    };
    // The last row costs 999 with 0 uses remaining and can still be clicked: for Pay neither the
    // balance nor the remaining count blocks the gate.
    const Row rows[] = {
        {"never set: an ad with every use left", false, PurchaseType::Ad, std::nullopt, std::nullopt, true},
        {"ad, none left", true, PurchaseType::Ad, std::nullopt, 0, false},
        {"free, one left", true, PurchaseType::Free, std::nullopt, 1, true},
        {"free, none left", true, PurchaseType::Free, std::nullopt, 0, false},
        {"currency, held", true, PurchaseType::Currency, text::CurrencyValue("Coin", 50), std::nullopt, true},
        {"currency, one short", true, PurchaseType::Currency, text::CurrencyValue("Coin", 51), std::nullopt, false},
        {"currency, unknown code", true, PurchaseType::Currency, text::CurrencyValue("Nope", 3), std::nullopt, false},
        {"currency, no cost", true, PurchaseType::Currency, std::nullopt, std::nullopt, true},
        {"currency, nothing to pay", true, PurchaseType::Currency, text::CurrencyValue("Coin", 0), std::nullopt, true},
        {"paid outside the game", true, PurchaseType::Pay, text::CurrencyValue("Coin", 999), 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        PurchaseGate gate(&data);
        // Each setter runs only when its row gives a value, so the omitted ones test the gate's
        // defaults: type Ad, no cost and the largest int32_t as the remaining count.
        if (row.Cost) gate.SetNeedCurrency(*row.Cost);
        if (row.Remaining) gate.SetRemaining(*row.Remaining);
        if (row.Set) gate.Set(row.Type);
        EXPECT_EQ(gate.Type(), row.Type);
        if (!row.Remaining) {
            EXPECT_EQ(gate.Remaining(), 2147483647);
        }
        EXPECT_EQ(gate.CanClick(), row.CanClick);
        std::vector<PurchaseType> started;
        // The handler records its type before any suspension, and the count is checked straight
        // after Click without advancing the clock. This therefore also requires Click to start the
        // purchase synchronously.
        gate.OnPurchase = [&](PurchaseType type) -> platform::async::Task<void> {
            started.push_back(type);
            co_return;
        };
        gate.Click();
        EXPECT_EQ(started.size(), row.CanClick ? 1u : 0u);
    }
}

// Set is not called here, so the text depends on the cost and not on the purchase type. Ticket has
// use type Gacha and shows held/cost; Coin and the unknown code show the bare cost, and no cost
// gives an empty text.
TEST_F(LobbyCurrencyTest, ThePriceTextShowsTheHeldTicketsOnlyForADrawTicketCost) {
    data.Internal_SetCurrency(C("Ticket"), 3);
    const struct {
        std::optional<text::CurrencyValue> Cost;
        const char* Text;
    } rows[] = {
        {text::CurrencyValue("Ticket", 10), "3/10"},
        {text::CurrencyValue("Coin", 10), "10"},
        {text::CurrencyValue("Nope", 7), "7"},
        {std::nullopt, ""},
    };
    for (const auto& row : rows) {
        PurchaseGate gate(&data);
        if (row.Cost) gate.SetNeedCurrency(*row.Cost);
        EXPECT_EQ(gate.CurrencyText(), row.Text);
    }
}

TEST_F(LobbyCurrencyTest, TheGateRedrawsOnItsCostsBalanceOnlyWhileItIsACurrencyPurchase) {
    PurchaseGate gate(&data);
    int changed = 0;
    Subscription s = gate.Changed.Subscribe([&] { ++changed; });
    gate.SetNeedCurrency({"Coin", 10});
    EXPECT_EQ(changed, 0) << "the cost alone raises nothing";
    data.Internal_AddCurrency(C("Coin"), 1);
    EXPECT_EQ(changed, 0) << "an ad gate does not follow the balance";
    // Set raises Changed itself and starts following the balance of the cost given earlier. Later
    // coin changes count, ticket changes do not.
    gate.Set(PurchaseType::Currency);
    EXPECT_EQ(changed, 1);
    data.Internal_AddCurrency(C("Coin"), 1);
    EXPECT_EQ(changed, 2);
    data.Internal_AddCurrency(C("Ticket"), 1);
    EXPECT_EQ(changed, 2) << "another currency";
    // Leaving the currency type raises once more and stops the following, so the next coin change
    // leaves the count at 3.
    gate.Set(PurchaseType::Free);
    EXPECT_EQ(changed, 3);
    data.Internal_AddCurrency(C("Coin"), 1);
    EXPECT_EQ(changed, 3);
    gate.Set(PurchaseType::Currency);
    gate.Dispose();
    data.Internal_AddCurrency(C("Coin"), 1);
    EXPECT_EQ(changed, 4) << "disposed: only the Set itself";
    // Dispose ends the following of the balance, not the event: a direct setter still reaches the
    // subscriber.
    gate.SetRemaining(2);
    EXPECT_EQ(changed, 5);
}

TEST_F(LobbyCurrencyTest, ASecondTapWhileThePurchaseRunsStartsNothing) {
    PurchaseGate gate(&data);
    gate.Set(PurchaseType::Free);
    // Holds the first purchase open until the test completes it, so the second tap surely falls
    // while it is running.
    platform::async::CompletionSource<void> answer;
    int started = 0;
    gate.OnPurchase = [&](PurchaseType) -> platform::async::Task<void> {
        ++started;
        co_await answer.Task();
        throw std::runtime_error("the purchase failed");
    };
    gate.Click();
    gate.Click();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(gate.Purchasing());
    // Completing the source lets the handler go on to its throw. The clock is advanced so that the
    // resumed coroutine can run and the gate can clear its flag.
    answer.TrySetResult();
    clock.AdvanceSeconds(0.1);
    EXPECT_FALSE(gate.Purchasing()) << "cleared however the purchase ended";
    EXPECT_FALSE(logs.Entries().empty()) << "the failure is logged";
    // A failed purchase must not leave the gate locked: the next tap starts the handler again.
    gate.Click();
    EXPECT_EQ(started, 2);
}

}  // namespace
}  // namespace cb::lobby::test
