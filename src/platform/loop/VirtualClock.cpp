/*
 * Moves the loop by chosen amounts instead of waiting; every frame goes through Step, which
 * advances real time before RunFrame receives it. Idle stretches are skipped by asking the
 * scheduler for its next due times and stepping straight to the earliest.
 */
#include "platform/loop/VirtualClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cb::platform::loop {

bool VirtualClock::Step(double unscaledSeconds) {
    if (!(unscaledSeconds >= 0.0)) unscaledSeconds = 0.0;
    realTime_ += unscaledSeconds;
    return loop_.RunFrame(unscaledSeconds, realTime_);
}

int VirtualClock::StepFrames(int frames) {
    int run = 0;
    while (run < frames && !loop_.HasQuit()) {
        StepFrame();
        ++run;
    }
    return run;
}

int VirtualClock::AdvanceSeconds(double seconds) {
    const double interval = loop_.TargetFrameInterval();
    int run = 0;
    double left = seconds;
    // Repeated subtraction can leave a rounding remainder, which the small limit keeps from
    // costing an extra frame. At 60 frames per second, 0.04 seconds takes three frames, the last
    // about 0.0067 long.
    while (left > 1e-12 && !loop_.HasQuit()) {
        const double step = std::min(interval, left);
        Step(step);
        left -= step;
        ++run;
    }
    return run;
}

std::optional<double> VirtualClock::SecondsToNextDue() const {
    const auto& scheduler = loop_.Scheduler();
    const FrameTime& now = loop_.Time();
    std::optional<double> best;
    auto consider = [&](double seconds) {
        seconds = std::max(0.0, seconds);
        if (!best || seconds < *best) best = seconds;
    };
    // With scaled time stopped, no step would bring a scaled timer due, and a scale of 0 would be
    // divided by. At scale 2, a timer 3 scaled seconds away needs a step of 1.5.
    if (auto due = scheduler.NextDueTime(async::DelayType::Scaled); due && !loop_.IsPaused() && loop_.TimeScale() > 0.0f) {
        const double scale = static_cast<double>(loop_.TimeScale());
        // The smallest unscaled step whose scaled time, computed as the loop computes it,
        // reaches the due time.
        double step = std::max(0.0, (*due - now.Time) / scale);
        while (now.Time + step * scale < *due) step = std::nextafter(step, std::numeric_limits<double>::infinity());
        consider(step);
    }
    if (auto due = scheduler.NextDueTime(async::DelayType::Unscaled)) {
        // The sum can round to just below the due time, so the step is then nudged up by the
        // smallest possible amounts until it gets there.
        double step = std::max(0.0, *due - now.UnscaledTime);
        while (now.UnscaledTime + step < *due) step = std::nextafter(step, std::numeric_limits<double>::infinity());
        consider(step);
    }
    if (auto due = scheduler.NextDueTime(async::DelayType::Realtime)) {
        double step = std::max(0.0, *due - realTime_);
        while (realTime_ + step < *due) step = std::nextafter(step, std::numeric_limits<double>::infinity());
        consider(step);
    }
    return best;
}

bool VirtualClock::JumpToNextDue() {
    const auto seconds = SecondsToNextDue();
    if (!seconds) return false;
    // At 60 frames per second, a timer due in 0.005 seconds gets a normal frame, and one due in 5
    // seconds a single 5-second frame.
    Step(std::max(*seconds, loop_.TargetFrameInterval()));
    return true;
}

int VirtualClock::RunUntilIdle(int maxFrames) {
    int run = 0;
    while (run < maxFrames && !loop_.HasQuit()) {
        const auto& scheduler = loop_.Scheduler();
        if (scheduler.HasNextFrameWork()) {
            StepFrame();
        } else if (!JumpToNextDue()) {
            break;
        }
        ++run;
    }
    return run;
}

bool VirtualClock::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int run = 0;; ++run) {
        // Checked before the limit, so a condition met by the last allowed frame still counts, and
        // a maxFrames of 0 still checks once.
        if (done()) return true;
        if (run >= maxFrames || loop_.HasQuit()) return false;
        const auto& scheduler = loop_.Scheduler();
        // JumpToNextDue runs a frame itself when it gives true, so each pass runs exactly one
        // frame.
        if (scheduler.HasNextFrameWork() || !JumpToNextDue()) StepFrame();
    }
}

}  // namespace cb::platform::loop
