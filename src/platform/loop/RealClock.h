#pragma once
// The program's clock: runs the loop's frames against the machine's monotonic clock and
// sleeps between them to keep to the target frame rate. A frame that ran late is not made up
// for by a burst of short frames; the schedule restarts from it.

#include <chrono>

#include "platform/loop/FrameLoop.h"

namespace cb::platform::loop {

class RealClock {
public:
    explicit RealClock(FrameLoop& loop);

    // Runs frames until the loop quits.
    void Run();
    // Runs at most n frames (fewer when the loop quits); gives the number run.
    int RunFrames(int frames);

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
};

}  // namespace cb::platform::loop
