/*
 * Exercises the session record's counters, dates and JSON form by calling its Internal_ methods
 * and reading the getters afterwards. The times are passed in as arguments, so no clock has to be
 * bound. Dates are held as decimal keys, year * 10000 + month * 100 + day, which makes 3 March
 * 2026 the number 20260303.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "profile/session/UserSessionData.h"

namespace cb::profile {
namespace {

using namespace std::chrono;

TEST(UserSessionDataTest, SessionsAndDailyVisits) {
    UserSessionData session;
    const sys_days day = 2026y / March / 3;
    session.Internal_TickSession(day + 8h);
    session.Internal_TickSession(day + 20h);
    EXPECT_EQ(session.InstallDate(), 20260303);
    EXPECT_EQ(session.TotalSessionCount(), 2);
    EXPECT_EQ(session.DailyVisitCount(), 1);
    // This is 01:00 on 4 March, only five hours after the last tick, yet a new visit: visits go by
    // calendar date. The install date stays that of the first tick.
    session.Internal_TickSession(day + 25h);
    EXPECT_EQ(session.DailyVisitCount(), 2);
    EXPECT_EQ(session.InstallDate(), 20260303);
    EXPECT_EQ(session.SinceJoinDays(day + days{10} + 1h), 10);
}

TEST(UserSessionDataTest, AdWatchesPlayTimeProgressAndPayments) {
    UserSessionData session;
    // An empty name is not counted and leaves the record clean, so the total below is 2 + 1 = 3.
    EXPECT_EQ(session.Internal_AddAdWatch(""), 0);
    EXPECT_FALSE(session.IsDirty());
    EXPECT_EQ(session.Internal_AddAdWatch("shop"), 1);
    EXPECT_EQ(session.Internal_AddAdWatch("shop"), 2);
    EXPECT_EQ(session.Internal_AddAdWatch("draw"), 1);
    EXPECT_EQ(session.AdWatchCountOf("shop"), 2);
    EXPECT_EQ(session.AdWatchCountOf("nope"), 0);
    EXPECT_EQ(session.TotalAdWatchCount(), 3);
    session.Internal_AddPlayTime(0);
    // The argument is in seconds: 150 make 2 whole minutes.
    session.Internal_AddPlayTime(150);
    EXPECT_EQ(session.TotalPlayTimeMinutes(), 2);
    EXPECT_TRUE(session.Internal_TryAdvanceProgressStep(3));
    // Steps only move forward, so 2 after 3 is refused.
    EXPECT_FALSE(session.Internal_TryAdvanceProgressStep(2));
    session.Internal_AddPayment(std::nullopt);
    session.Internal_AddPayment(0.0f);
    session.Internal_AddPayment(4.5f);
    // A payment without an amount, or of 0, still counts as a payment; only the sum ignores it.
    EXPECT_EQ(session.PayCount(), 3);
    EXPECT_FLOAT_EQ(session.PayAmountUsd(), 4.5f);

    UserSessionData loaded;
    ASSERT_TRUE(loaded.LoadFromJson(session.ToJson()));
    EXPECT_EQ(loaded.ToJson(), session.ToJson());
    EXPECT_NE(session.ToJson().find('\n'), std::string::npos);  // the indented form
}

TEST(UserSessionDataTest, DateKeys) {
    EXPECT_EQ(UserSessionData::ToDateKey(sys_days{2026y / January / 9} + 23h), 20260109);
    EXPECT_EQ(UserSessionData::FromDateKey(20260109), std::optional<sys_days>(2026y / January / 9));
    // 30 February, month 13 and day 0 do not exist; 19691231 is a real date but lies before 1970
    // and is refused too.
    for (const int32_t bad : {20260230, 20261301, 20260100, 19691231, 0, -5}) {
        EXPECT_FALSE(UserSessionData::FromDateKey(bad)) << bad;
    }
}

TEST(UserSessionDataTest, AnInstallDateInTheFutureOrMissingGivesNoDays) {
    UserSessionData session;
    EXPECT_EQ(session.SinceJoinDays(sys_days{2026y / January / 9}), 0);
    session.Internal_TickSession(sys_days{2026y / June / 1});
    // The install date lies after the day asked about, so the result is 0 and not negative.
    EXPECT_EQ(session.SinceJoinDays(sys_days{2026y / January / 9}), 0);
    UserSessionData bad;
    EXPECT_FALSE(bad.LoadFromJson("{\"TotalSessionCount\":\"x\"}"));
    EXPECT_EQ(bad.ProgressStep(), -1);
}

}  // namespace
}  // namespace cb::profile
