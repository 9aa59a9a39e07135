#pragma once
// The program's clock: runs the loop's frames against the machine's monotonic clock and
// sleeps between them to keep to the target frame rate. A frame that ran late is not made up
// for by a burst of short frames; the schedule restarts from it.

#include <chrono>
#include <functional>

#include "platform/loop/FrameLoop.h"

namespace cb::platform::loop {

class RealClock {
public:
    explicit RealClock(FrameLoop& loop);

    // Runs frames until the loop quits.
    void Run();
    // Runs at most n frames (fewer when the loop quits); gives the number run.
    int RunFrames(int frames);

    // Called around each frame: before, once the wait for it is over (a window reads its events
    // there, so the frame sees the newest input); after, once it has run (the window draws).
    void SetFrameHooks(std::function<void()> before, std::function<void()> after);
    // Monotonic seconds since this clock was made.
    double RealTime() const;

private:
    bool RunOne();

    using Clock = std::chrono::steady_clock;
    FrameLoop& loop_;
    Clock::time_point start_;
    Clock::time_point last_;
    Clock::time_point nextFrame_;
    bool started_ = false;
    std::function<void()> before_, after_;
};

}  // namespace cb::platform::loop
