#pragma once
// The time service over the frame loop. Delay stands on the loop's scaled timers
// (async::Delay), so a virtual clock jumps straight to its end instead of stepping every frame;
// a change of magnification wakes the waiting delays, which count what passed at the old
// magnification and wait the rest at the new one. At magnification 0 a delay waits until the
// magnification changes.

#include <memory>
#include <vector>

#include "managers/time/ITimeService.h"
#include "platform/async/CancellationTokenSource.h"

namespace cb::platform::loop {
class FrameLoop;
}

namespace cb::managers {

class TimeManager final : public ITimeService {
public:
    explicit TimeManager(platform::loop::FrameLoop& loop);
    ~TimeManager() override;
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    TimePoint Current() const override;
    const std::vector<ITime*>& Times() const override { return times_; }
    float Magnification() const override { return magnification_; }
    // Negative or not finite is a caller fault (std::invalid_argument).
    void SetMagnification(float value) override;
    float FixedDeltaTime() const override;
    double UnscaledTime() const override;
    float DeltaTime() const override;
    void ChangeFrameRate(int32_t framesPerSecond) override;
    void TimeAdd(ITime* time) override;
    void TimeRemove(ITime* time) override;
    platform::async::Task<void> Delay(float seconds, platform::async::CancellationToken token = {}) override;

private:
    platform::loop::FrameLoop& loop_;
    std::vector<ITime*> times_;
    float magnification_ = 1.0f;
    // Cancelled (and replaced) at every change of magnification, waking the waiting delays;
    // changedAt_ is the scaled loop time of the last change.
    std::shared_ptr<platform::async::CancellationTokenSource> changed_;
    double changedAt_ = 0.0;
};

}  // namespace cb::managers
