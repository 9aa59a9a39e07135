/*
 * Checks the calendar helpers: weeks that start on Monday, whether a time falls in the current
 * day, week or month, and how long is left until the next one. The fixture binds GameClock to its
 * own time field, so a test moves the clock by assigning to that field. The helpers that find a
 * week's start work on their argument instead, which is why the first test never sets the clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/clock/GameClock.h"
#include "core/helpers/EngineHelper.h"

namespace cb::core {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using EngineHelper::TimePoint;

// Midnight UTC of the date plus the time of day; no time zone takes part.
TimePoint At(year_month_day date, seconds timeOfDay = 0s) { return sys_days(date) + timeOfDay; }
constexpr seconds Hms(int h, int m, int s) { return hours(h) + minutes(m) + seconds(s); }

class EngineHelperCalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures the fixture, not a copy of the time, so each later assignment to the
        // field is what the clock reads next.
        GameClock::Bind([this] { return now; }, nullptr);
    }
    // The bound lambda points into this fixture, so the clock must drop it before the fixture is
    // destroyed.
    void TearDown() override { GameClock::ResetStatics(); }
    TimePoint now;
};

// A Sunday belongs to the week that began six days earlier, so 2026-01-04 maps back into 2025. The
// March 2024 row crosses a leap day, and the 1969 row lies before the epoch, where day counts are
// negative and division that truncates toward zero would pick the wrong week.
TEST_F(EngineHelperCalendarTest, WeeksBeginOnMonday) {
    // 2026-01-04 is a Sunday, 2026-01-05 a Monday.
    struct Case {
        year_month_day day;
        year_month_day monday;
    };
    const Case cases[] = {
        {2026y / January / 4, 2025y / December / 29}, {2026y / January / 5, 2026y / January / 5},
        {2026y / January / 6, 2026y / January / 5},   {2026y / January / 10, 2026y / January / 5},
        {2026y / January / 11, 2026y / January / 5},  {2024y / March / 1, 2024y / February / 26},
        {1969y / December / 31, 1969y / December / 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.day.day().operator unsigned()));
        // Given 13:45:10, the result must still be midnight of the Monday.
        EXPECT_EQ(EngineHelper::StartOfWeekMonday_H(At(c.day, Hms(13, 45, 10))), At(c.monday));
        EXPECT_EQ(EngineHelper::GetStartOfWeekMonday(At(c.day)), At(c.monday));
    }
}

TEST_F(EngineHelperCalendarTest, LastSecondOfTheWeek) {
    now = At(2026y / January / 4, Hms(23, 59, 59));  // Sunday
    EXPECT_TRUE(EngineHelper::IsWeek(At(2025y / December / 29)));
    EXPECT_FALSE(EngineHelper::IsWeek(At(2026y / January / 5)));
    EXPECT_FALSE(EngineHelper::IsWeek(At(2025y / December / 28, Hms(23, 59, 59))));
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextWeek(now), 1s);
}

TEST_F(EngineHelperCalendarTest, FirstInstantOfTheWeek) {
    now = At(2026y / January / 5);  // Monday 00:00:00
    EXPECT_EQ(EngineHelper::StartOfWeekMonday_H(now), now);
    // On the boundary itself the wait is a full week, not zero.
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextWeek(now), days(7));
    EXPECT_TRUE(EngineHelper::IsWeek(now));
    EXPECT_FALSE(EngineHelper::IsWeek(now - 1ms));
}

TEST_F(EngineHelperCalendarTest, DaysAreUtcDates) {
    now = At(2026y / March / 1);
    EXPECT_FALSE(EngineHelper::IsToday(At(2026y / February / 28, Hms(23, 59, 59))));
    EXPECT_TRUE(EngineHelper::IsToday(now));
    // The last millisecond before midnight still belongs to the day.
    EXPECT_TRUE(EngineHelper::IsToday(At(2026y / March / 1, Hms(23, 59, 59)) + 999ms));
    EXPECT_FALSE(EngineHelper::IsToday(At(2026y / March / 2)));
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextDay(now), hours(24));
    now = At(2026y / March / 1, Hms(23, 59, 59)) + 500ms;
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextDay(now), 500ms);
}

TEST_F(EngineHelperCalendarTest, Months) {
    now = At(2026y / May / 15, Hms(8, 0, 0));
    EXPECT_TRUE(EngineHelper::IsMonth(At(2026y / May / 1)));
    EXPECT_TRUE(EngineHelper::IsMonth(At(2026y / May / 31, Hms(23, 59, 59))));
    // The same month number in another year does not count.
    EXPECT_FALSE(EngineHelper::IsMonth(At(2025y / May / 15)));
    EXPECT_FALSE(EngineHelper::IsMonth(At(2026y / April / 30, Hms(23, 59, 59))));
    EXPECT_FALSE(EngineHelper::IsMonth(At(2026y / June / 1)));

    now = At(2026y / December / 31, Hms(18, 0, 0));
    // From 18:00 on the last day of December, six hours remain, so the next month has to roll over
    // into the next year.
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextMonth(now), hours(6));
    now = At(2028y / February / 28, Hms(12, 0, 0));  // leap year: the 29th still follows
    // Twelve hours are left of the 28th, plus the 24 of the 29th.
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextMonth(now), hours(36));
    now = At(2026y / January / 1);
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextMonth(now), days(31));
}

TEST_F(EngineHelperCalendarTest, WindowsReadTheGameClockNotTheArgument) {
    now = At(2026y / January / 5, Hms(12, 0, 0));
    const TimePoint farAway = At(1999y / July / 7);
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextDay(farAway), hours(12));
    // From Monday noon to the next Monday at midnight is six and a half days. Moving the clock on
    // by one day below takes one day off, although the argument stays the same.
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextWeek(farAway), days(6) + hours(12));
    now += days(1);
    EXPECT_EQ(EngineHelper::GetRemainingTimeNextWeek(farAway), days(5) + hours(12));
}

}  // namespace
}  // namespace cb::core
