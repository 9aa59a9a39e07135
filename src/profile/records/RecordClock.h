#pragma once
// The times of the player records, all on the game clock (GameClock::Now, UTC): dates stored
// as decimal Unix seconds, the tick counts of the currency and expedition records
// (100-nanosecond units since 0001-01-01), and the lazy day and week checks.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb::profile::RecordClock {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint Now();
// Now as decimal Unix seconds.
std::string NowText();

int64_t TicksOf(TimePoint time);
TimePoint TimeOfTicks(int64_t ticks);
int64_t NowTicks();

// A stored date (Unix seconds, or an older text form); the zero date 0001-01-01 when unreadable.
TimePoint ReadDate(std::string_view text);
// Whether a stored time counts as today (as this Monday-based week): on today's date, or less
// than a day (a week) ahead of now, which happens when the clock stepped back after the time
// was stamped; resetting then would hand out a period a second time.
bool IsCurrentDay(TimePoint time);
bool IsCurrentWeek(TimePoint time);
// The same for a stored date text; false when empty.
bool IsTodayText(std::string_view text);
bool IsWeekText(std::string_view text);

}  // namespace cb::profile::RecordClock
