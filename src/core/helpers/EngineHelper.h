#pragma once
// Small helpers that code everywhere uses: log lines, hex colours, random rolls and chance
// checks, 2D angles and distances, version texts, and the calendar windows of the game clock
// (days, Monday weeks and months in UTC, measured against GameClock::Now).
//
// The helpers keep no state. Random rolls take the caller's IRandomSource. The JSON forms of
// logging (lists, SerializeL) are in EngineHelperJson.h, so that this header stays light.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/common/CommonHelper.h"
#include "core/common/TypeName.h"
#include "core/helpers/Color.h"
#include "core/helpers/IRandomSource.h"
#include "platform/base/Vector.h"
#include "platform/base/Log.h"

namespace cb::core::EngineHelper {

using TimePoint = std::chrono::system_clock::time_point;
using TimeSpan = std::chrono::system_clock::duration;

// ---- Logging --------------------------------------------------------------------------------

// The message formatted with the invariant composite format ("{0}") at information level.
template <class... A>
    requires(sizeof...(A) > 0 && (std::constructible_from<FormatArg, const A&> && ...))
void Log_H(std::string_view message, const A&... args) {
    log::Info(CommonHelper::Format_H(message, args...));
}

// The value's text (a text as it stands, numbers invariant) at information level.
template <class T>
    requires std::constructible_from<FormatArg, const T&>
void Log_H(const T& message) {
    log::Info(CompositeFormat::FormatValue(FormatArg(message), {}));
}

// A map writes its own type name, not its entries.
template <CommonHelper::Dictionary Map>
void Log_H(const Map& /*dics*/) {
    log::Info(TypeNameOf<Map>());
}

// The value's text at error level: the usual way for own code to log an error.
template <class T>
    requires std::constructible_from<FormatArg, const T&>
void Error_H(const T& message) {
    log::Error(CommonHelper::Format_H("{0}", message));
}

// Does nothing.
template <class T>
void Assert_H(bool /*condition*/, const T& /*message*/) {}

// ---- Colours --------------------------------------------------------------------------------

// "#RRGGBBAA" or "#RRGGBB" (the "#" optional); transparent black for anything else, with an
// error line for a nine-character text that is not hex.
Color GetColor(std::string_view hexColor);

// ---- Random rolls (always from the caller's source) -----------------------------------------

// Whether a uniform roll in [0, 100) falls below percent: 0 or less never, 100 or more always.
bool IsApplyPercent(float percent, IRandomSource& random);
// A uniform number between the two bounds.
float Random_H(float minInclusice, float maxExclusice, IRandomSource& random);

// ---- Angles and positions (the x-y plane, degrees) ------------------------------------------

// The direction from start to end in [0, 360): 0 along +x, counting anticlockwise.
float GetAngle(const Vector2& start, const Vector2& end);
float GetAngle(const Vector3& start, const Vector3& end);
// (target - origin) scaled to length 1, or zero when it is shorter than 0.00001.
Vector3 GetDirection(const Vector3& originPos, const Vector3& targetPos);
float GetDistance(const Vector3& originPos, const Vector3& targetPos);
float GetDistanceX(const Vector3& originPos, const Vector3& targetPos);
float GetSqrMagnitude(const Vector3& originPos, const Vector3& targetPos);
// The point at that distance along the up axis turned anticlockwise by angle.
Vector3 GetAngleMovePos(const Vector3& originPos, float angle, float distance);

// ---- Versions -------------------------------------------------------------------------------

// The index-th "."-separated part as an integer; 0 for a part that is not a number (with
// CommonHelper's parse line) and for a missing part.
int32_t GetVersionValue(std::string_view version, int32_t _index);
// The values joined with "." ("1.2.3"); "0.0" for none.
std::string GetVersionCode(std::span<const int32_t> values);

// ---- Calendar windows of GameClock::Now (UTC; weeks begin on Monday) ------------------------

bool IsToday(TimePoint dateTime);
bool IsWeek(TimePoint dateTime);
bool IsMonth(TimePoint dateTime);
// Time from now to the next day, week or month; the argument is not read; never negative.
TimeSpan GetRemainingTimeNextDay(TimePoint dateTime);
TimeSpan GetRemainingTimeNextWeek(TimePoint dateTime);
TimeSpan GetRemainingTimeNextMonth(TimePoint dateTime);
// Monday 00:00 of the date's week.
TimePoint StartOfWeekMonday_H(TimePoint date);
TimePoint GetStartOfWeekMonday(TimePoint date);

}  // namespace cb::core::EngineHelper
