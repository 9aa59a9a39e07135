#pragma once
// The time service: the server-corrected current time, frame times scaled by the global time
// magnification, and delays measured in magnified frame time. Objects whose playback speed
// follows the magnification (ITime) register with it and are told every new magnification.

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/async/Awaitables.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::managers {

class ITime {
public:
    virtual ~ITime() = default;
    virtual void TimeScale(float value) = 0;
    virtual bool IsTimeAdjust() const = 0;
};

class ITimeService {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~ITimeService() = default;
    // The server-corrected current UTC time.
    virtual TimePoint Current() const = 0;
    virtual const std::vector<ITime*>& Times() const = 0;
    virtual float Magnification() const = 0;
    // Stores the value, then tells every registered object that follows it, in list order.
    virtual void SetMagnification(float value) = 0;
    // The engine's fixed step times the magnification.
    virtual float FixedDeltaTime() const = 0;
    // Unscaled seconds since start, not magnified.
    virtual double UnscaledTime() const = 0;
    // The last frame's duration times the magnification.
    virtual float DeltaTime() const = 0;
    // Sets the target frame rate and the fixed step (0.02 s).
    virtual void ChangeFrameRate(int32_t framesPerSecond) = 0;
    virtual void TimeAdd(ITime* time) = 0;
    virtual void TimeRemove(ITime* time) = 0;
    // Waits until the frame time added up, each stretch weighed by the magnification in force
    // during it, reaches the seconds. 0 or less completes at once; a positive delay waits at
    // least one frame; a cancelled token ends it with a cancellation.
    virtual platform::async::Task<void> Delay(float seconds, platform::async::CancellationToken token = {}) = 0;
    // Waits unscaled seconds: neither the magnification nor the engine's time scale shortens
    // it (a virtual clock jumps straight to its end). 0 or less completes at once; a cancelled
    // token ends it with a cancellation.
    virtual platform::async::Task<void> UnscaledDelay(float seconds, platform::async::CancellationToken token = {}) {
        auto wait = platform::async::Delay(seconds, platform::async::DelayType::Unscaled, std::move(token));
        co_await wait;
    }
};

}  // namespace cb::managers
