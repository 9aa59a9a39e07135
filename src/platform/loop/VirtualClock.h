#pragma once
// A clock for tests and headless runs: time moves only when the test moves it, and an idle
// stretch is skipped in one frame, so a five-second delay costs one step, not 300 frames.
// Real time advances with the unscaled time of each frame.

#include <functional>
#include <optional>

#include "platform/loop/FrameLoop.h"

namespace cb::platform::loop {

class VirtualClock {
public:
    explicit VirtualClock(FrameLoop& loop, double startRealTime = 0.0) : loop_(loop), realTime_(startRealTime) {}

    // One frame of the loop's target frame interval.
    bool StepFrame() { return Step(loop_.TargetFrameInterval()); }
    // One frame that lasted the given unscaled seconds.
    bool Step(double unscaledSeconds);
    // n frames of the target interval; gives the number run (fewer once the loop quits).
    int StepFrames(int frames);
    // Frames of the target interval, the last one shortened, covering exactly the given
    // unscaled seconds.
    int AdvanceSeconds(double seconds);

    // Unscaled seconds until the earliest timer is due (scaled timers count only while time
    // runs: not paused and time scale above 0); none without such a timer.
    std::optional<double> SecondsToNextDue() const;
    // Runs one frame: a normal one when the next timer is due within a frame interval, else
    // one that lands exactly on its due time. False (and nothing run) without a timer.
    bool JumpToNextDue();

    // Runs frames while the scheduler has work, jumping over stretches where only timers
    // wait, until it has none or maxFrames frames ran. Gives the number of frames run.
    int RunUntilIdle(int maxFrames = 100000);
    // Runs frames (jumping like RunUntilIdle when only timers wait, one plain frame when
    // nothing waits) until done() holds, the loop quits or maxFrames frames ran. Gives
    // whether done() held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000);

    double RealTime() const noexcept { return realTime_; }

private:
    FrameLoop& loop_;
    double realTime_;
};

}  // namespace cb::platform::loop
