#pragma once
// The frame loop's fixed-step clock: the scaled time accumulated towards the next whole step
// and the fixed-step time reached. A frame adds its scaled time to the accumulator and then
// takes whole steps while one is held (within a small tolerance, so that rounding never drops
// a step that the frame times add up to).

#include <cstdint>

namespace cb::platform::loop {

struct FixedStepClock {
    double Accumulator = 0.0;
    double Time = 0.0;
};

// Accumulated scaled time within this of a whole fixed step counts as the whole step.
inline constexpr double kFixedStepTolerance = 1e-9;

// Takes one whole step if the accumulator holds one: the step leaves the accumulator (never
// below 0) and joins the time. Gives whether a step was taken.
inline bool TakeFixedStep(FixedStepClock& clock, double step) {
    if (!(clock.Accumulator + kFixedStepTolerance >= step)) return false;
    const double left = clock.Accumulator - step;
    clock.Accumulator = left > 0.0 ? left : 0.0;
    clock.Time += step;
    return true;
}

// TakeFixedSteps past its first few steps.
int64_t TakeRemainingFixedSteps(FixedStepClock& clock, double step);

// Takes every whole step the accumulator holds and gives their number. Ends on the very
// values (bit for bit) that TakeFixedStep one step at a time ends on: a frame nobody listens
// to at the fixed step then costs the same for a long jump of the clock as for a short one.
inline int64_t TakeFixedSteps(FixedStepClock& clock, double step) {
    // Most frames hold a step or two, which are cheaper taken than checked.
    constexpr int64_t kOneByOne = 3;
    for (int64_t taken = 0; taken < kOneByOne; ++taken) {
        if (!TakeFixedStep(clock, step)) return taken;
    }
    return kOneByOne + TakeRemainingFixedSteps(clock, step);
}

}  // namespace cb::platform::loop
