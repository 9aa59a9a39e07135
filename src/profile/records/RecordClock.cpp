#include "profile/records/RecordClock.h"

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

TimePoint ReadDate(std::string_view text) { return TimePoint(CH::ToDateTime_H(text, false)); }

bool IsTodayText(std::string_view text) { return !text.empty() && cb::core::EngineHelper::IsToday(ReadDate(text)); }

bool IsWeekText(std::string_view text) { return !text.empty() && cb::core::EngineHelper::IsWeek(ReadDate(text)); }

}  // namespace cb::profile::RecordClock
