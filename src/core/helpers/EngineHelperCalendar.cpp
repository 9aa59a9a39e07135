// The calendar windows of EngineHelper: days, weeks and months of GameClock::Now, in UTC.

#include <algorithm>

#include "core/clock/GameClock.h"
#include "core/helpers/EngineHelper.h"

namespace cb::core::EngineHelper {
namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::sys_days;

// The window ends lie after now by construction, so this is only a floor for the promise of no
// negative span.
TimeSpan AtLeastZero(TimeSpan span) { return std::max(span, TimeSpan::zero()); }

}  // namespace

TimePoint StartOfWeekMonday_H(TimePoint date) {
    const sys_days day = floor<days>(date);
    const unsigned dayOfWeek = std::chrono::weekday(day).c_encoding();  // Sunday 0 ... Saturday 6
    // Days since Monday: Monday (1) gives 0, Sunday (0) gives 6, so Sunday belongs to the week
    // that began six days earlier.
    return day - days((dayOfWeek + 6) % 7);
}

TimePoint GetStartOfWeekMonday(TimePoint date) { return StartOfWeekMonday_H(date); }

bool IsToday(TimePoint dateTime) { return floor<days>(dateTime) == floor<days>(GameClock::Now()); }

bool IsWeek(TimePoint dateTime) {
    const TimePoint start = StartOfWeekMonday_H(GameClock::Now());
    // Half-open, so next Monday 00:00 already belongs to the next week.
    return start <= dateTime && dateTime < start + days(7);
}

bool IsMonth(TimePoint dateTime) {
    const std::chrono::year_month_day date{floor<days>(dateTime)};
    const std::chrono::year_month_day now{floor<days>(GameClock::Now())};
    // The year is compared too, or the same month of another year would match.
    return date.year() == now.year() && date.month() == now.month();
}

TimeSpan GetRemainingTimeNextDay(TimePoint /*dateTime*/) {
    // The clock is read once, so both uses agree around midnight. At exactly 00:00 the result is a
    // full day.
    const TimePoint now = GameClock::Now();
    return AtLeastZero(floor<days>(now) + days(1) - now);
}

TimeSpan GetRemainingTimeNextWeek(TimePoint /*dateTime*/) {
    const TimePoint now = GameClock::Now();
    return AtLeastZero(StartOfWeekMonday_H(now) + days(7) - now);
}

TimeSpan GetRemainingTimeNextMonth(TimePoint /*dateTime*/) {
    const TimePoint now = GameClock::Now();
    const std::chrono::year_month_day today{floor<days>(now)};
    // Going to day 1 before adding the month keeps the date valid: 31 January plus a month would
    // be 31 February. December rolls into the next year.
    const std::chrono::year_month_day nextMonth = (today.year() / today.month() / 1) + std::chrono::months(1);
    return AtLeastZero(sys_days(nextMonth) - now);
}

}  // namespace cb::core::EngineHelper
