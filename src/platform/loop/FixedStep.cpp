#include "platform/loop/FixedStep.h"

#include <algorithm>
#include <bit>

namespace cb::platform::loop {

namespace {

constexpr uint64_t kMantissaMask = (uint64_t{1} << 52) - 1;

bool IsPositiveNormal(double x) {
    const auto bits = std::bit_cast<uint64_t>(x);
    const auto exponent = (bits >> 52) & 0x7ff;
    return (bits >> 63) == 0 && exponent != 0 && exponent != 0x7ff;
}

// For a positive normal double: the power of two of its highest and of its lowest set bit.
int HighBitExponent(double x) { return static_cast<int>((std::bit_cast<uint64_t>(x) >> 52) & 0x7ff) - 1023; }
int LowBitExponent(double x) {
    const auto bits = std::bit_cast<uint64_t>(x);
    const uint64_t mantissa = (bits & kMantissaMask) | (uint64_t{1} << 52);
    return HighBitExponent(x) - 52 + std::countr_zero(mantissa);
}

}  // namespace

int64_t TakeRemainingFixedSteps(FixedStepClock& clock, double step) {
    int64_t taken = 0;
    const double accumulator = clock.Accumulator;
    const double time = clock.Time;
    if (!(accumulator + kFixedStepTolerance >= step)) return taken;
    // Taken one at a time, each step's subtraction and addition rounds. They are all exact
    // (and so n of them one multiplication by n) when the values they pass through are
    // multiples of a power of two small enough for a double to hold them whole: checked below
    // for the steps' sum (up to a step more than is taken, with a bit to spare for the bound's
    // own rounding), the accumulator falling and the time rising. Else (a step near the
    // tolerance, a very long time) the steps are taken one at a time.
    if (step > 2 * kFixedStepTolerance && IsPositiveNormal(step) && IsPositiveNormal(accumulator) &&
        (time == 0.0 || IsPositiveNormal(time))) {
        const int stepUnit = LowBitExponent(step);
        const double reach = accumulator + 2 * step;
        const int timeUnit = time == 0.0 ? stepUnit : std::min(stepUnit, LowBitExponent(time));
        const bool exact = HighBitExponent(reach) <= 51 + stepUnit &&
                           HighBitExponent(accumulator) <= 52 + std::min(stepUnit, LowBitExponent(accumulator)) &&
                           HighBitExponent(time + reach) <= 51 + timeUnit;
        if (exact) {
            const auto after = [&](int64_t steps) {
                return steps == 0 ? accumulator : std::max(0.0, accumulator - static_cast<double>(steps) * step);
            };
            const auto holdsAStep = [&](int64_t steps) { return after(steps) + kFixedStepTolerance >= step; };
            // The estimate is off by at most one; whether a step is held only falls as steps go.
            auto steps = static_cast<int64_t>((accumulator + kFixedStepTolerance) / step);
            while (steps > 0 && !holdsAStep(steps - 1)) --steps;
            while (holdsAStep(steps)) ++steps;
            clock.Accumulator = after(steps);
            clock.Time = time + static_cast<double>(steps) * step;
            return taken + steps;
        }
    }
    while (TakeFixedStep(clock, step)) ++taken;
    return taken;
}

}  // namespace cb::platform::loop
