// The currency record: refill rules on the game clock, the initial grant, the unsettled
// amounts of the inventory ledger, balance limits and the stored text.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "profile/currency/Currency.h"
#include "profile/records/RecordClock.h"
#include "player/user/AbilityBonusCache.h"
#include "player/user/UserAbilityData.h"
#include "player/user/UserCurrencyData.h"
#include "tests/player/user/UserFixture.h"

namespace cb::player {
namespace {

using namespace cb::profile::testing;
using cb::tables::CurrencyUseType;
using std::chrono::minutes;
using std::chrono::hours;

// Runs the currency record against a clock the tests set themselves and a table with one currency
// for each refill rule. Reading a balance is not passive: it first applies the initial grant and
// any refill due, then returns the result, so the order of reads and clock changes matters.
// Amounts the record creates itself are also kept as unsettled until they are taken for sending,
// while balances that come from outside are not. Most tests load a stored text with chosen times,
// move the clock, read once and then look at the raw entry.
class UserCurrencyDataTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        cb::tables::SpecRowSet rows;
        // One unit every 10 minutes until the balance reaches 5. The expected numbers in the
        // recharge tests follow from these two values.
        auto stamina = CurrencyRow(3, "Stamina", CurrencyUseType::ChargeMinute, {5});
        stamina.ChargeMinute = 10;
        stamina.ChargeCountMax = 5;
        auto daily = CurrencyRow(4, "Daily", CurrencyUseType::ResetDay);
        // The target of a top-up, not an amount added: a lower balance is raised to 5 and a higher
        // one is left alone.
        daily.ResetCharge = 5;
        auto weekly = CurrencyRow(5, "Weekly", CurrencyUseType::ResetWeek);
        weekly.ResetCharge = 3;
        rows.ServerItem = {CurrencyRow(1, "Coin", CurrencyUseType::None, {100}),
                           CurrencyRow(2, "Gem", CurrencyUseType::None, {}, false),
                           stamina,
                           daily,
                           weekly,
                           CurrencyRow(6, "Ticket", CurrencyUseType::Gacha, {2})};
        cb::tables::AbilityRow ability;
        ability.Id = 1;
        ability.CodeName = "A1";
        // These bonuses take effect only once a player holds A1: 3 more for the Stamina cap and 2
        // more for the Daily target.
        ability.Metadata = {"CurrencyMax,Stamina,3", "DailyCharge,Daily,2"};
        rows.Ability = {ability};
        UseTables(std::move(rows));
    }

    const profile::Currency* C(std::string_view code) {
        // The lookup hands out a shared pointer. Keeping it in held_ lets tests pass the plain
        // pointer around until the fixture ends.
        held_.push_back(Lookup().CurrencyObject(code));
        return held_.back().get();
    }
    // A stored text with one entry.
    static std::string One(const std::string& code, int count, int64_t resetTicks, int64_t chargeTicks,
                           bool seeded = true, int unsettled = 0) {
        // The code is put into the text without escaping, so it must not contain quotes or
        // backslashes. The defaults describe an entry whose initial grant is already done and
        // which owes nothing.
        return R"({"Items":[{"CodeName":")" + code + R"(","Count":)" + std::to_string(count) +
               R"(,"LastResetTicks":)" + std::to_string(resetTicks) + R"(,"LastChargeTicks":)" +
               std::to_string(chargeTicks) + R"(,"BonusMax":0,"Seeded":)" + (seeded ? "true" : "false") +
               R"(,"Unsettled":)" + std::to_string(unsettled) + "}]}";
    }
    // Returns the stored entry itself, so use it before the record changes again. If a code occurs
    // twice this finds the first entry, whereas the record's own lookup takes the later one.
    const UserCurrency& EntryOf(const UserCurrencyData& data, std::string_view code) {
        for (const auto& e : data.Entries()) {
            if (e.CodeName == code) return e;
        }
        // After a missing entry the test is marked as failed but goes on, so there must be
        // something to return a reference to.
        static const UserCurrency none;
        ADD_FAILURE() << "no entry " << code;
        return none;
    }

    std::vector<std::shared_ptr<const profile::Currency>> held_;
};

struct ChargeCase {
    const char* Name;
    int Balance;
    minutes ReferenceAgo;  // the stored reference time, before now
    minutes ReadAfter;     // the read happens this long after "now"
    int Expected;
    minutes ReferenceAgoAfter;  // the new reference, before the read time
    int Recovered;
};

TEST_F(UserCurrencyDataTest, RechargeTableOverClockTimes) {
    // Only whole steps move the reference, so the rest of the time is kept: 25 minutes give 2
    // units and leave 5 minutes running. When the cap cuts the gain, the reference moves only for
    // the units given: 180 minutes would be 18 units, 3 fit, so it moves 30 minutes and stands 150
    // before the read. At or above the cap it follows the clock. A reference in the future is
    // pulled back to the read time, and no unit is taken away.
    const ChargeCase cases[] = {
        {"two units due, five minutes run on", 2, minutes(25), minutes(0), 4, minutes(5), 2},
        {"just before a step", 2, minutes(10), minutes(-1), 2, minutes(9), 0},
        {"exactly at a step", 2, minutes(10), minutes(0), 3, minutes(0), 1},
        {"three hours: capped at five", 2, minutes(180), minutes(0), 5, minutes(150), 3},
        {"full: the reference follows the clock", 5, minutes(40), minutes(0), 5, minutes(0), 0},
        {"above the cap from a grant", 9, minutes(40), minutes(0), 9, minutes(0), 0},
        {"clock stepped back before the reference", 2, minutes(5), minutes(-20), 2, minutes(0), 0},
        {"across UTC midnight", 1, minutes(30), minutes(0), 4, minutes(0), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The midnight case starts at 00:00, so its 30 minutes lie wholly on the day before. A
        // change of date must make no difference to recharging.
        const auto base = std::string(c.Name) == "across UTC midnight" ? At(2026, 3, 5, 0, 0) : At(2026, 3, 4, 12);
        SetNow(base);
        UserCurrencyData data;
        // The reference is set against the base time, not the read time. A negative ReadAfter can
        // therefore put the read before the reference.
        ASSERT_TRUE(data.LoadFromJson(One("Stamina", c.Balance, 0, profile::RecordClock::TicksOf(base - c.ReferenceAgo))));
        int recovered = 0;
        auto sub = data.OnNaturalRecovered.Subscribe([&](const profile::Currency&, int32_t units) { recovered += units; });
        SetNow(base + c.ReadAfter);
        // This read does the recharging, so it has to come before the checks of the entry and of
        // the recovered units.
        EXPECT_EQ(data.GetCurrencyCount(C("Stamina")), c.Expected);
        EXPECT_EQ(profile::RecordClock::TimeOfTicks(EntryOf(data, "Stamina").LastChargeTicks), Now() - c.ReferenceAgoAfter);
        EXPECT_EQ(recovered, c.Recovered);
        // Recovered units were made on this side, so they must be reported later like any other
        // grant.
        EXPECT_EQ(EntryOf(data, "Stamina").Unsettled, c.Recovered);
    }
}

TEST_F(UserCurrencyDataTest, NextChargeTimeAndProgress) {
    UserCurrencyData data;
    ASSERT_TRUE(data.LoadFromJson(One("Stamina", 2, 0, profile::RecordClock::TicksOf(Now() - minutes(25)))));
    // Of the 25 minutes, 20 became units and 5 are running. That leaves 300 seconds and a progress
    // of one half.
    EXPECT_DOUBLE_EQ(data.GetRemainingTimeNextCharge(C("Stamina")).count(), 300.0);
    EXPECT_FLOAT_EQ(data.GetChargeProgress01(C("Stamina")), 0.5f);
    // After paying from a full balance the next unit takes a whole interval from the payment.
    UserCurrencyData full;
    ASSERT_TRUE(full.LoadFromJson(One("Stamina", 5, 0, profile::RecordClock::TicksOf(Now() - hours(3)))));
    // The old reference lies three hours back. If paying from a full balance did not restart the
    // interval at the payment, the unit just spent would return at once.
    EXPECT_TRUE(full.Internal_UseCurrency(C("Stamina"), 1));
    EXPECT_DOUBLE_EQ(full.GetRemainingTimeNextCharge(C("Stamina")).count(), 600.0);
    SetNow(Now() + minutes(9));
    EXPECT_EQ(full.GetCurrencyCount(C("Stamina")), 4);
    // Counted from the moved clock, so this is 10 minutes after the payment in all, exactly one
    // interval.
    SetNow(Now() + minutes(1));
    EXPECT_EQ(full.GetCurrencyCount(C("Stamina")), 5);
    // At the cap no unit is on its way: no time remains and the progress shows full.
    EXPECT_DOUBLE_EQ(full.GetRemainingTimeNextCharge(C("Stamina")).count(), 0.0);
    EXPECT_FLOAT_EQ(full.GetChargeProgress01(C("Stamina")), 1.0f);
    // Not a recharge currency.
    EXPECT_DOUBLE_EQ(full.GetRemainingTimeNextCharge(C("Coin")).count(), 0.0);
    EXPECT_FLOAT_EQ(full.GetChargeProgress01(nullptr), 0.0f);
}

struct CurrencyResetCase {
    const char* Name;
    const char* Code;
    TimePoint LastReset;  // 0001 means never
    int Balance;
    TimePoint ReadAt;
    int Expected;
    // Also the expected dirty flag, because a top-up has to be saved even if the balance stays the
    // same.
    bool Moved;  // LastResetTicks moved to the read time
};

TEST_F(UserCurrencyDataTest, DailyAndWeeklyTopUpsTableOverClockTimes) {
    const TimePoint never{};
    // A top-up is due when the read falls into a later UTC day, or a later week starting on
    // Monday, than the stamp. Several missed days count once: 2 becomes 5, not more. A balance of
    // 8 stays, but the stamp moves. A clock a few seconds behind the stamp gives nothing and keeps
    // the stamp, so crossing midnight twice pays once. A stamp four weeks ahead is treated as due,
    // since otherwise no top-up would come until the clock caught up.
    const CurrencyResetCase cases[] = {
        {"never reset", "Daily", never, 0, At(2026, 3, 4, 12), 5, true},
        {"same day", "Daily", At(2026, 3, 4, 0, 0, 1), 1, At(2026, 3, 4, 23, 59, 59), 1, false},
        {"one second before midnight", "Daily", At(2026, 3, 3, 23, 59, 58), 1, At(2026, 3, 3, 23, 59, 59), 1, false},
        {"at midnight", "Daily", At(2026, 3, 3, 23, 59, 59), 1, At(2026, 3, 4, 0, 0, 0), 5, true},
        {"several days later: once", "Daily", At(2026, 2, 20, 9), 2, At(2026, 3, 4, 12), 5, true},
        {"a balance above the target stays", "Daily", At(2026, 3, 3, 9), 8, At(2026, 3, 4, 12), 8, true},
        {"clock stepped back across midnight", "Daily", At(2026, 3, 5, 0, 0, 30), 1, At(2026, 3, 4, 23, 59, 50), 1,
         false},
        {"stamped far ahead of the clock", "Daily", At(2026, 4, 1), 1, At(2026, 3, 4, 12), 5, true},
        {"Sunday before Monday", "Weekly", At(2026, 3, 2, 8), 0, At(2026, 3, 8, 23, 59, 59), 0, false},
        {"Monday 00:00", "Weekly", At(2026, 3, 8, 23), 0, At(2026, 3, 9, 0, 0, 0), 3, true},
        {"weekly stepped back across Monday", "Weekly", At(2026, 3, 9, 0, 0, 5), 0, At(2026, 3, 8, 23, 59, 59), 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        UserCurrencyData data;
        // A currency that was not yet reset is stored as 0 ticks, so that case is written as 0 and
        // not converted.
        const int64_t stored = c.LastReset == never ? 0 : profile::RecordClock::TicksOf(c.LastReset);
        ASSERT_TRUE(data.LoadFromJson(One(c.Code, c.Balance, stored, 0)));
        SetNow(c.ReadAt);
        int events = 0;
        auto sub = data.OnChangeCurrencyValue.Subscribe([&](const profile::Currency&, int32_t) { ++events; });
        // Applies the refill and raises the event for it. The read that follows finds nothing more
        // to do, so it adds no second event.
        data.RefreshNotify(C(c.Code));
        EXPECT_EQ(data.GetCurrencyCount(C(c.Code)), c.Expected);
        EXPECT_EQ(EntryOf(data, c.Code).LastResetTicks == profile::RecordClock::TicksOf(c.ReadAt), c.Moved);
        EXPECT_EQ(data.IsDirty(), c.Moved);
        EXPECT_EQ(EntryOf(data, c.Code).Unsettled, c.Expected - c.Balance);
        // The event reports balances, not stamps: where 8 stays 8 the record becomes dirty, but no
        // handler is called.
        EXPECT_EQ(events, c.Expected != c.Balance ? 1 : 0);
    }
}

TEST_F(UserCurrencyDataTest, InitialGrantOnceAndNeverOverABalanceFromOutside) {
    cb::log::LogCapture log;
    UserCurrencyData fresh;
    EXPECT_EQ(fresh.GetCurrencyCount(C("Coin")), 100);
    EXPECT_EQ(EntryOf(fresh, "Coin").Unsettled, 100);
    // A second read must not grant again, which would show as 200.
    EXPECT_EQ(fresh.GetCurrencyCount(C("Coin")), 100);
    EXPECT_EQ(fresh.GetCurrencyCount(C("Ticket")), 2);

    // Hydrated or set from outside first: no grant later.
    UserCurrencyData hydrated;
    // A balance from outside settles the question of the initial grant, even though the record had
    // no entry before. Otherwise the read below would give 107 or 100 instead of 7.
    hydrated.Internal_HydrateCount(C("Coin"), 7);
    EXPECT_EQ(hydrated.GetCurrencyCount(C("Coin")), 7);
    EXPECT_EQ(EntryOf(hydrated, "Coin").Unsettled, 0);
    UserCurrencyData set;
    // Setting a balance by hand counts in the same way as hydrating it.
    set.Internal_SetCurrency(C("Coin"), 3);
    EXPECT_EQ(set.GetCurrencyCount(C("Coin")), 3);

    // The recharge currency's first run does not replace a hydrated balance either.
    UserCurrencyData stamina;
    // A first run would normally fill the balance to 5, as the new record below shows.
    stamina.Internal_HydrateCount(C("Stamina"), 1);
    EXPECT_EQ(stamina.GetCurrencyCount(C("Stamina")), 1);
    EXPECT_EQ(EntryOf(stamina, "Stamina").Unsettled, 0);
    UserCurrencyData newStamina;
    EXPECT_EQ(newStamina.GetCurrencyCount(C("Stamina")), 5);
    EXPECT_EQ(EntryOf(newStamina, "Stamina").Unsettled, 5);

    // An older save without the seed flag holds the player's balance: no grant.
    UserCurrencyData older;
    ASSERT_TRUE(older.LoadFromJson(R"({"Items":[{"CodeName":"Coin","Count":0},{"CodeName":"Stamina","Count":2}]})"));
    // A stored balance of 0 means the player spent everything. A missing seed flag must read as
    // already granted, or this would become 100.
    EXPECT_EQ(older.GetCurrencyCount(C("Coin")), 0);
    EXPECT_EQ(older.GetCurrencyCount(C("Stamina")), 2);
    // Neither entry received anything on being read, so nothing is waiting to be sent.
    EXPECT_EQ(older.Internal_TakeUnsettled(), std::nullopt);

    // A balance refunded before the grant is added to, not replaced.
    UserCurrencyData refunded;
    ASSERT_TRUE(refunded.LoadFromJson(One("Coin", 30, 0, 0, false)));
    // The grant of 100 comes on top of the stored 30.
    EXPECT_EQ(refunded.GetCurrencyCount(C("Coin")), 130);
}

TEST_F(UserCurrencyDataTest, HydrationAndGrantsStayInsideTheBalanceRange) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    struct HydrateCase {
        int64_t Backend;
        int32_t Unsettled;
        int32_t Expected;
    };
    // The new balance is the backend's amount plus what is still unsettled, held between 0 and the
    // largest 32-bit value: 50 - 10 = 40, but 5 - 10 gives 0. The last two cases sit at the ends
    // of the 64-bit range, where a plain sum would overflow before it could be limited.
    const HydrateCase cases[] = {
        {50, -10, 40}, {50, 10, 60}, {5, -10, 0}, {-20, 0, 0}, {int64_t{1} << 40, 0, Max},
        {std::numeric_limits<int64_t>::max(), 5, Max}, {std::numeric_limits<int64_t>::min(), -5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Backend);
        UserCurrencyData data;
        // The stored balance of 1 must not show up in any result, because hydrating replaces it.
        ASSERT_TRUE(data.LoadFromJson(One("Gem", 1, 0, 0, true, c.Unsettled)));
        data.Internal_HydrateCount(C("Gem"), c.Backend);
        EXPECT_EQ(data.GetCurrencyCount(C("Gem")), c.Expected);
    }

    UserCurrencyData data;
    data.Internal_SetCurrency(C("Gem"), Max - 1);
    data.Internal_AddCurrency(C("Gem"), 10);
    EXPECT_EQ(data.GetCurrencyCount(C("Gem")), Max);
    data.Internal_AddCurrency(C("Gem"), Max);
    EXPECT_EQ(data.GetCurrencyCount(C("Gem")), Max);
    // Unsettled counts the amounts asked for, 10 and then the maximum, not the single unit the
    // balance could still take. It stops at the same upper limit.
    EXPECT_EQ(EntryOf(data, "Gem").Unsettled, Max);
    // A negative balance is stored as 0.
    data.Internal_SetCurrency(C("Gem"), -5);
    EXPECT_EQ(data.GetCurrencyCount(C("Gem")), 0);

    // Hydrating the balance it already has changes nothing.
    UserCurrencyData same;
    ASSERT_TRUE(same.LoadFromJson(One("Gem", 50, 0, 0)));
    int events = 0;
    auto sub = same.OnChangeCurrencyValue.Subscribe([&](const profile::Currency&, int32_t) { ++events; });
    // With nothing unsettled, 50 from the backend equals the stored 50. There is nothing to save
    // and nothing to announce.
    same.Internal_HydrateCount(C("Gem"), 50);
    EXPECT_FALSE(same.IsDirty());
    EXPECT_EQ(events, 0);
}

TEST_F(UserCurrencyDataTest, UnsettledAmountsAreTakenAndRestored) {
    UserCurrencyData data;
    // No amounts give no value at all rather than an empty map, and asking leaves the record
    // unmarked.
    EXPECT_EQ(data.Internal_TakeUnsettled(), std::nullopt);
    EXPECT_FALSE(data.IsDirty());

    data.Internal_SetCurrency(C("Gem"), 50);
    data.Internal_AddCurrency(C("Gem"), 20);
    // Records a payment of 30 as -30. Daily had no entry before this call, so it creates one.
    data.Internal_TrackUnsettledConsume(C("Daily"), 30);
    data.ClearDirty();
    const auto taken = data.Internal_TakeUnsettled();
    ASSERT_TRUE(taken);
    // The 50 that was set is not part of this: only the 20 that was added counts as a grant.
    EXPECT_EQ(*taken, (std::map<std::string, int32_t>{{"Daily", -30}, {"Gem", 20}}));
    // Taking sets the amounts to 0, and that must be saved too. Otherwise a restart would bring
    // them back and send them twice.
    EXPECT_TRUE(data.IsDirty());
    EXPECT_EQ(EntryOf(data, "Gem").Unsettled, 0);

    // A definitive refusal: the payment comes back, the grant waits for the next send.
    const int32_t dailyBefore = EntryOf(data, "Daily").Count;
    // With true the two signs are handled differently. The payment of 30 is given back to the
    // balance and is no longer owed. The grant of 20 becomes unsettled again, while the balance of
    // 70 already holds it and must not grow a second time.
    data.Internal_RestoreUnsettled(&*taken, true);
    EXPECT_EQ(EntryOf(data, "Daily").Count, dailyBefore + 30);
    EXPECT_EQ(EntryOf(data, "Daily").Unsettled, 0);
    EXPECT_EQ(EntryOf(data, "Gem").Unsettled, 20);
    EXPECT_EQ(EntryOf(data, "Gem").Count, 70);

    // A send that did not complete: everything goes back to unsettled; unknown codes skipped.
    auto again = data.Internal_TakeUnsettled();
    ASSERT_TRUE(again);
    (*again)["Unknown"] = 5;
    data.Internal_RestoreUnsettled(&*again, false);
    EXPECT_EQ(EntryOf(data, "Gem").Unsettled, 20);
    // Still only Gem and Daily: restoring an unknown code must not create an entry for it.
    EXPECT_EQ(data.Entries().size(), 2u);
}

TEST_F(UserCurrencyDataTest, SuppressedTrackingGrowsNoUnsettledAmount) {
    UserCurrencyData data;
    // While suppressed, grants, additions and top-ups still change the balance but are not noted
    // as unsettled.
    data.Internal_SetGrantTrackingSuppressed(true);
    EXPECT_EQ(data.GetCurrencyCount(C("Coin")), 100);
    data.Internal_AddCurrency(C("Coin"), 5);
    EXPECT_EQ(data.GetCurrencyCount(C("Daily")), 5);
    EXPECT_EQ(data.Internal_TakeUnsettled(), std::nullopt);
    data.Internal_SetGrantTrackingSuppressed(false);
    data.Internal_AddCurrency(C("Coin"), 5);
    // Only the addition made after the switch counts. The earlier 100 and 5 are not caught up on,
    // so the amount is 5 and not 110.
    EXPECT_EQ(EntryOf(data, "Coin").Unsettled, 5);
}

TEST_F(UserCurrencyDataTest, PaymentsAndChecks) {
    UserCurrencyData data;
    data.Internal_SetCurrency(C("Gem"), 10);
    std::vector<int32_t> balances;
    auto sub = data.OnChangeCurrencyValue.Subscribe([&](const profile::Currency& c, int32_t b) {
        EXPECT_EQ(c.CodeName(), "Gem");
        // The handler reads the record while the change is being announced, so the new balance has
        // to be stored before the event is raised.
        EXPECT_EQ(data.GetCurrencyCount(&c), b);  // a handler sees the new balance
        balances.push_back(b);
    });
    EXPECT_FALSE(data.Internal_UseCurrency(C("Gem"), 11));
    EXPECT_TRUE(data.Internal_UseCurrency(C("Gem"), 4));
    // Paying nothing succeeds but changes nothing. Together with the refused payment of 11 this
    // leaves a single event, for 10 - 4 = 6.
    EXPECT_TRUE(data.Internal_UseCurrency(C("Gem"), 0));
    EXPECT_FALSE(data.Internal_UseCurrency(nullptr, 1));
    EXPECT_EQ(balances, std::vector<int32_t>{6});
    EXPECT_EQ(EntryOf(data, "Gem").Unsettled, 0);  // a payment is the ledger's to report

    const std::vector<cb::text::CurrencyValue> none;
    EXPECT_TRUE(data.CheckNeedCurrency(&none));
    // The cast picks the list overload, which a bare null pointer could not. No list means no
    // costs and passes, while a missing currency further down fails even for an amount of 0.
    EXPECT_TRUE(data.CheckNeedCurrency(static_cast<const std::vector<cb::text::CurrencyValue>*>(nullptr)));
    const cb::text::CurrencyValue unknown("Nope", 1);
    EXPECT_FALSE(data.CheckNeedCurrency(&unknown));
    // Gem is exactly enough. Coin has not been touched yet, so the check has to count its initial
    // grant of 100. The handler above accepts only Gem, so this grant must not raise an event
    // here.
    const std::vector<cb::text::CurrencyValue> costs{{"Gem", 6}, {"Coin", 100}};
    EXPECT_TRUE(data.CheckNeedCurrency(&costs));
    const std::vector<cb::text::CurrencyValue> tooMuch{{"Gem", 7}};
    EXPECT_FALSE(data.CheckNeedCurrency(&tooMuch));
    EXPECT_TRUE(data.CheckNeedCurrency(C("Gem"), 0));
    EXPECT_FALSE(data.CheckNeedCurrency(static_cast<const profile::Currency*>(nullptr), 0));
}

TEST_F(UserCurrencyDataTest, OwnedCurrenciesInTableOrderShownInTheInventoryOnly) {
    UserCurrencyData data;
    data.Internal_SetCurrency(C("Gem"), 4);  // not shown in the inventory
    // Setting Ticket to 0 rules out its initial grant of 2, and a balance of 0 is not listed.
    data.Internal_SetCurrency(C("Ticket"), 0);
    // Building the list reads the balances, so currencies without an entry receive their first
    // amounts here.
    const auto owned = data.GetOwnedCurrencies();
    std::vector<std::string> codes;
    for (const auto& v : owned) codes.push_back(v.CodeName + "=" + std::to_string(v.Value));
    // Coin gets its grant, Stamina its first charge, Daily and Weekly their first top-up.
    EXPECT_EQ(codes, (std::vector<std::string>{"Coin=100", "Stamina=5", "Daily=5", "Weekly=3"}));
}

TEST_F(UserCurrencyDataTest, AbilityBonusesRaiseTheCapAndTheDailyAmount) {
    UserAbilityData abilities;
    // The record is handed a plain pointer to the cache. The cache is declared before it and so is
    // destroyed after it, and the same holds for the abilities the cache was built on.
    AbilityBonusCache cache(&abilities);
    UserCurrencyData data;
    data.Internal_SetAbilityBonus(&cache);
    EXPECT_EQ(data.GetEffectiveChargeMax(C("Stamina")), 5);
    EXPECT_EQ(data.GetEffectiveResetCharge(C("Daily")), 5);
    // Added after the bonuses were already read once, so the cache must notice the change instead
    // of repeating its first answer.
    abilities.Internal_AddAbility("A1");
    data.AddBonusMax(C("Stamina"), 2);
    // The base 5, plus 3 from the ability and 2 from the bonus kept in the entry itself.
    EXPECT_EQ(data.GetEffectiveChargeMax(C("Stamina")), 10);
    EXPECT_EQ(data.GetEffectiveResetCharge(C("Daily")), 7);
    EXPECT_EQ(data.GetEffectiveResetCharge(C("Weekly")), 3);
    // The top-up fills to the raised target of 7, not to the 5 in the table.
    EXPECT_EQ(data.GetCurrencyCount(C("Daily")), 7);
}

TEST_F(UserCurrencyDataTest, StoredTextRoundTripsAndKeepsWhatTheTablesDoNotKnow) {
    const std::string text =
        R"({"Items":[{"CodeName":"Gone","Count":12,"LastResetTicks":0,"LastChargeTicks":0,"BonusMax":0,"Seeded":true,"Unsettled":3},)"
        R"({"CodeName":"Gem","Count":1,"LastResetTicks":5,"LastChargeTicks":6,"BonusMax":2,"Seeded":false,"Unsettled":-4},)"
        R"({"CodeName":"Gem","Count":9,"LastResetTicks":0,"LastChargeTicks":0,"BonusMax":0,"Seeded":true,"Unsettled":0}]})";
    UserCurrencyData data;
    ASSERT_TRUE(data.LoadFromJson(text));
    // Saving writes back all three entries in their order, including the code without a table row
    // and the repeated one. A load may not tidy up a player's data.
    EXPECT_EQ(data.ToJson(), text);
    EXPECT_EQ(data.GetCurrencyCount(C("Gem")), 9);  // the later of two entries is found
    // Unsettled amounts are collected from all entries: the earlier Gem entry is hidden from
    // balance reads, but its -4 is still reported, and so is the 3 of the unknown code.
    EXPECT_EQ(data.Internal_TakeUnsettled(), (std::map<std::string, int32_t>{{"Gem", -4}, {"Gone", 3}}));

    UserCurrencyData fresh;
    EXPECT_EQ(fresh.ToJson(), R"({"Items":[]})");
    ASSERT_TRUE(fresh.LoadFromJson(fresh.ToJson()));
    EXPECT_TRUE(fresh.Entries().empty());
}

struct TextCase {
    const char* Name;
    const char* Text;
    bool Loads;
    size_t Entries;
};

TEST_F(UserCurrencyDataTest, LegacyAndDamagedTexts) {
    // Missing, null or unknown members are tolerated and defaults fill the gaps. A value of the
    // wrong type or out of range fails the whole load instead of being converted. A whole number
    // written as a float is still accepted for ticks.
    const TextCase cases[] = {
        {"empty", "", true, 0},
        {"no Items member", "{}", true, 0},
        {"null Items", R"({"Items":null})", true, 0},
        {"entry with only a code", R"({"Items":[{"CodeName":"Coin"}]})", true, 1},
        {"unknown members ignored", R"({"Items":[{"CodeName":"Coin","Count":3,"Extra":[1]}],"Version":2})", true, 1},
        {"ticks as integral float", R"({"Items":[{"CodeName":"Coin","LastChargeTicks":6.0e17}]})", true, 1},
        {"count as text", R"({"Items":[{"CodeName":"Coin","Count":"3"}]})", false, 0},
        {"count beyond 32 bits", R"({"Items":[{"CodeName":"Coin","Count":4294967296}]})", false, 0},
        {"Items not a list", R"({"Items":{"CodeName":"Coin"}})", false, 0},
        {"element not an object", R"({"Items":[1]})", false, 0},
        {"truncated", R"({"Items":[{"CodeName":"Coin","Count":3)", false, 0},
        {"a bare list", R"([{"CodeName":"Coin"}])", false, 0},
    };
    cb::log::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        UserCurrencyData data;
        // Puts an entry in place before the load. The expected counts then also show that old
        // entries are gone afterwards, even when the load fails.
        data.Internal_SetCurrency(C("Gem"), 3);
        EXPECT_EQ(data.LoadFromJson(c.Text), c.Loads);
        // The flag has to agree with the return value, so that code which sees only the record can
        // tell a failed load from an empty save.
        EXPECT_EQ(data.IsLoadFailed(), !c.Loads);
        EXPECT_EQ(data.Entries().size(), c.Entries);
    }
}

TEST_F(UserCurrencyDataTest, StoredTickCountsFarOutsideTheClockDoNotBreakRefills) {
    // The two extremes and the values around zero lie far from the test clock, where subtracting
    // times could overflow. Only bounds are checked: the balance must not fall below the stored 1,
    // and Stamina must not pass its cap of 5.
    for (const int64_t ticks : {std::numeric_limits<int64_t>::min(), int64_t{-1}, int64_t{1},
                                std::numeric_limits<int64_t>::max()}) {
        SCOPED_TRACE(ticks);
        UserCurrencyData data;
        ASSERT_TRUE(data.LoadFromJson(One("Stamina", 1, 0, ticks)));
        const int32_t count = data.GetCurrencyCount(C("Stamina"));
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 5);
        // The same record is loaded again, which replaces the Stamina entry and tries the tick
        // count as a reset time instead.
        ASSERT_TRUE(data.LoadFromJson(One("Daily", 1, ticks, 0)));
        EXPECT_GE(data.GetCurrencyCount(C("Daily")), 1);
    }
}

}  // namespace
}  // namespace cb::player
