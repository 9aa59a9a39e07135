/*
 * Checks a single user's record for one gacha: its daily window, draw and pity counters, and
 * pickup tickets. The record only stores and steps values, so stamping a new date and clearing the
 * daily uses are separate calls that the caller must combine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "profile/gacha/UserGacha.h"

namespace cb::profile {
namespace {

using namespace std::chrono;

// Gives the format in which the reset date is stored: whole Unix seconds as decimal text.
std::string SecondsOf(sys_seconds t) { return std::to_string(t.time_since_epoch().count()); }

// The window is the calendar day, not a span of 24 hours: a stamp from 23:59:59 yesterday is only
// about 12 hours old at noon and has still expired. Text that is empty or not a number counts as
// expired too.
TEST(UserGachaTest, DailyWindowExpiresOnAnyOtherCalendarDay) {
    const sys_days today = 2026y / December / 26;
    struct Case {
        std::string resetDate;
        bool expired;
    } cases[] = {
        {"", true},
        {SecondsOf(today - 1s), true},             // yesterday 23:59:59
        {SecondsOf(today + days{1} + 5h), true},   // later than today
        {SecondsOf(today), false},
        {SecondsOf(today + 23h + 59min + 59s), false},
        {"garbage", true},
    };
    for (const auto& c : cases) {
        UserGacha user("G");
        user.Internal_SetDailyResetDate(c.resetDate);
        EXPECT_EQ(user.IsDailyExpired(today + 12h), c.expired) << c.resetDate;
    }
}

TEST(UserGachaTest, CountersGrowTogetherAndResetAlone) {
    UserGacha user("G");
    // Without pity counters only the draw count moves; incrementing creates none.
    user.IncrementCounters();
    EXPECT_EQ(user.Count(), 1);
    EXPECT_TRUE(user.PityCounters().empty());
    user.GetOrAddPityCounter("a");
    user.GetOrAddPityCounter("b").Count = 5;
    // The lookup returns the stored element itself, so writing through it changes the record.
    EXPECT_EQ(&user.GetOrAddPityCounter("a"), &user.PityCounters()[0]);
    user.IncrementCounters();
    EXPECT_EQ(user.Count(), 2);
    EXPECT_EQ(user.PityCounters()[0].Count, 1);
    EXPECT_EQ(user.PityCounters()[1].Count, 6);
    user.GetOrAddPityCounter("b").Reset();
    EXPECT_EQ(user.PityCounters()[1].Count, 0);
    user.Internal_SetDailyResetDate("123");
    user.Internal_IncrementDailyAd();
    user.Internal_ResetDaily();
    EXPECT_EQ(user.DailyAdUsed(), 0);
    // Clearing the daily uses leaves the date as it was.
    EXPECT_EQ(user.DailyResetDate(), "123");
}

TEST(UserGachaTest, TicketsAreSpentOnlyWhenHeld) {
    UserGacha user("G");
    user.Internal_AddPickupSelectTickets(3);
    // Spending is all or nothing: asking for 5 with 3 held takes none.
    EXPECT_FALSE(user.Internal_ConsumePickupSelectTickets(5));
    EXPECT_EQ(user.PickupSelectTickets(), 3);
    EXPECT_FALSE(user.Internal_ConsumePickupSelectTickets(0));
    // A negative amount is refused, since subtracting it would add tickets.
    EXPECT_FALSE(user.Internal_ConsumePickupSelectTickets(-2));
    EXPECT_EQ(user.PickupSelectTickets(), 3);
    EXPECT_TRUE(user.Internal_ConsumePickupSelectTickets(3));
    EXPECT_EQ(user.PickupSelectTickets(), 0);
    // Adding a negative amount stops at 0.
    user.Internal_AddPickupSelectTickets(-4);
    EXPECT_EQ(user.PickupSelectTickets(), 0);
    user.Internal_AddPickupSelectTickets(2);
    user.Internal_IncrementPickupSelect();
    // The reset clears the held tickets along with the progress count, here 2 and 1.
    user.Internal_ResetPickupSelect();
    EXPECT_EQ(user.PickupSelectTickets(), 0);
    EXPECT_EQ(user.PickupSelectCount(), 0);
}

}  // namespace
}  // namespace cb::profile
