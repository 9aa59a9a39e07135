/*
 * Paces the loop against the steady clock: each turn sleeps until its scheduled start, measures
 * the time since the previous start and passes it to RunFrame. The first turn has no previous
 * start, so it doesn't sleep and passes a delta of 0.
 */
#include "platform/loop/RealClock.h"

#include <thread>

namespace cb::platform::loop {

RealClock::RealClock(FrameLoop& loop) : loop_(loop), start_(Clock::now()), last_(start_), nextFrame_(start_) {}

double RealClock::RealTime() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

bool RealClock::RunOne() {
    // Read again each turn, so a target rate changed during a frame shapes the schedule from the
    // following turn on.
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(loop_.TargetFrameInterval()));
    if (started_) {
        std::this_thread::sleep_until(nextFrame_);
    }
    const auto now = Clock::now();
    const double delta = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
    last_ = now;
    // Late by more than a frame: restart the schedule from now rather than catch up.
    nextFrame_ = (started_ && now - nextFrame_ < interval) ? nextFrame_ + interval : now + interval;
    started_ = true;
    // Runs after the time was taken, so time spent in this hook counts towards the next frame's
    // delta.
    if (before_) before_();
    const bool running = loop_.RunFrame(delta, std::chrono::duration<double>(now - start_).count());
    if (running && after_) after_();
    return running;
}

void RealClock::SetFrameHooks(std::function<void()> before, std::function<void()> after) {
    before_ = std::move(before);
    after_ = std::move(after);
}

void RealClock::Run() {
    while (!loop_.HasQuit()) RunOne();
}

int RealClock::RunFrames(int frames) {
    int run = 0;
    while (run < frames && !loop_.HasQuit()) {
        RunOne();
        ++run;
    }
    return run;
}

}  // namespace cb::platform::loop
