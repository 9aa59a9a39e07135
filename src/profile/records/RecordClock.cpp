#include "profile/records/RecordClock.h"

#include <algorithm>
#include <chrono>

#include "core/clock/GameClock.h"
#include "core/common/CommonHelper.h"
#include "core/helpers/EngineHelper.h"

namespace cb::profile::RecordClock {

namespace CH = cb::core::CommonHelper;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

TimePoint Now() { return cb::core::GameClock::Now(); }

std::string NowText() { return CH::ToString_H(Now()); }

int64_t TicksOf(TimePoint time) {
    return CH::UnixEpochTicks + std::chrono::duration_cast<Ticks>(time.time_since_epoch()).count();
}

TimePoint TimeOfTicks(int64_t ticks) {
    // Stored counts may be anything: clamp to what the clock's own duration can hold, so that
    // neither the shift to the Unix epoch nor the change of unit overflows.
    using Duration = TimePoint::duration;
    constexpr int64_t limit = std::chrono::duration_cast<Ticks>(Duration::max()).count() - 1;
    int64_t sinceEpoch = 0;
    if (ticks < CH::UnixEpochTicks - limit) {
        sinceEpoch = -limit;
    } else if (ticks - CH::UnixEpochTicks > limit) {
        sinceEpoch = limit;
    } else {
        sinceEpoch = ticks - CH::UnixEpochTicks;
    }
    return TimePoint(std::chrono::duration_cast<Duration>(Ticks(sinceEpoch)));
}

int64_t NowTicks() { return TicksOf(Now()); }

TimePoint ReadDate(std::string_view text) {
    // A stored date may lie outside what the clock's nanoseconds can hold (an unset date reads as
    // the year 1): clamp it to the clock's range instead of overflowing the change of unit.
    using Duration = TimePoint::duration;
    constexpr auto limit = std::chrono::duration_cast<std::chrono::seconds>(Duration::max()) - std::chrono::seconds(1);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(CH::ToDateTime_H(text, false).time_since_epoch());
    return TimePoint(std::chrono::duration_cast<Duration>(std::clamp(seconds, -limit, limit)));
}

namespace {
bool AheadBy(TimePoint time, std::chrono::hours period) {
    const auto now = Now();
    return time > now && time - now <= period;
}
}  // namespace

bool IsCurrentDay(TimePoint time) { return cb::core::EngineHelper::IsToday(time) || AheadBy(time, std::chrono::hours(24)); }

bool IsCurrentWeek(TimePoint time) {
    return cb::core::EngineHelper::IsWeek(time) || AheadBy(time, std::chrono::hours(24 * 7));
}

bool IsTodayText(std::string_view text) { return !text.empty() && IsCurrentDay(ReadDate(text)); }

bool IsWeekText(std::string_view text) { return !text.empty() && IsCurrentWeek(ReadDate(text)); }

}  // namespace cb::profile::RecordClock
