#pragma once
// The port through which rule code reads the current time and the fixed simulation step. The
// application binds it at start-up (now: the time manager's server-corrected time; step: the
// engine's fixed step times the time magnification). Unbound, it falls back to ServerClock and
// to the engine's fixed step. All times are UTC.

#include <chrono>
#include <functional>

namespace cb::core {

class GameClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using NowSource = std::function<TimePoint()>;
    using StepSource = std::function<float()>;

    // The engine's fixed step when nothing else is known (the engine's own default).
    static constexpr float DefaultFixedDeltaTime = 0.02f;

    static TimePoint Now();
    static float FixedDeltaTime();

    // Replaces both functions; an empty argument restores that fallback.
    static void Bind(NowSource now, StepSource fixedDeltaTime);

    // The engine's fixed step behind the FixedDeltaTime fallback (bound by the engine layer);
    // an empty function restores DefaultFixedDeltaTime.
    static void BindEngineFixedStep(StepSource engineFixedStep);

    // Back to the start-up state: nothing bound, the engine step at its default.
    static void ResetStatics();
};

}  // namespace cb::core
