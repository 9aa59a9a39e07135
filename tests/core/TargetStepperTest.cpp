/*
 * Checks how an x position is turned into an index in a list of target positions. The static calls
 * need no state and give the step size and the nearest index. Resolve keeps state between calls:
 * the first call seeds on the nearest target and later ones move in steps from the remembered
 * place, so the order of calls within a test matters.
 */
#include "core/math/TargetStepper.h"

#include <gtest/gtest.h>

#include <vector>

namespace cb::core {
namespace {

TEST(TargetStepper, StepWidthIsTheLargerOfTheScreenShareAndTheSpacing) {
    const std::vector<float> three{100, 200, 300};
    // Spread 200 over 3 targets, divided by the gain of 3, is about 22, so the 6% share of the
    // width 1000 wins with 60.
    EXPECT_FLOAT_EQ(TargetStepper::StepWidth(three, 1000), 60.0f);
    // Spread 900 over 3 targets, divided by the gain: 100 beats 60.
    const std::vector<float> wide{0, 450, 900};
    EXPECT_FLOAT_EQ(TargetStepper::StepWidth(wide, 1000), 100.0f);
    const std::vector<float> one{500};
    EXPECT_FLOAT_EQ(TargetStepper::StepWidth(one, 1000), 60.0f);
}

TEST(TargetStepper, NearestIndexPrefersTheLowerIndexOnATie) {
    const std::vector<float> xs{100, 200, 300};
    EXPECT_EQ(TargetStepper::NearestIndex(xs, 150), 0);
    EXPECT_EQ(TargetStepper::NearestIndex(xs, 151), 1);
    EXPECT_EQ(TargetStepper::NearestIndex(xs, 1000), 2);
    EXPECT_THROW(TargetStepper::NearestIndex({}, 0), std::invalid_argument);
}

TEST(TargetStepper, SwitchesPastSixTenthsOfAStepAndHoldsInTheBand) {
    const std::vector<float> xs{100, 200, 300};
    TargetStepper stepper;
    EXPECT_EQ(stepper.Resolve(xs, 210, 1000), 1);  // seeded on the nearest
    // Steps count from the seeding position 210, not from the target at 200: 35 / 60 holds, while
    // 45 / 60 would already switch.
    EXPECT_EQ(stepper.Resolve(xs, 245, 1000), 1);  // 0.58 steps
    EXPECT_EQ(stepper.Resolve(xs, 250, 1000), 2);  // 0.67 steps
    // Index 2's place is one step above the seed, 210 + 60 = 270, so 240 is 30 / 60 below it.
    EXPECT_EQ(stepper.Resolve(xs, 240, 1000), 2);  // 0.5 below index 2's place: holds
    EXPECT_EQ(stepper.Resolve(xs, 230, 1000), 1);  // 0.67 below: back
}

TEST(TargetStepper, OvershootPastTheLastTargetIsNotUndoneBeforeMovingBack) {
    const std::vector<float> xs{100, 200, 300};
    TargetStepper stepper;
    EXPECT_EQ(stepper.Resolve(xs, 200, 1000), 1);
    EXPECT_EQ(stepper.Resolve(xs, 800, 1000), 2);  // far past: re-anchored at 800 - 60
    // Index 2's place is now 800 and 38 / 60 = 0.63. Without the new anchor it would still be 260,
    // and 762 would hold index 2.
    EXPECT_EQ(stepper.Resolve(xs, 762, 1000), 1);  // just over 0.6 steps back
}

TEST(TargetStepper, OneTargetAlwaysResolvesToItAndAnEmptyListResets) {
    TargetStepper stepper;
    const std::vector<float> one{400};
    for (float x : {0.0f, 400.0f, 5000.0f, -5000.0f}) EXPECT_EQ(stepper.Resolve(one, x, 1000), 0);
    EXPECT_EQ(stepper.Resolve({}, 10, 1000), -1);
    // After the reset the next call seeds again at the nearest target.
    const std::vector<float> xs{100, 200, 300};
    EXPECT_EQ(stepper.Resolve(xs, 290, 1000), 2);
}

TEST(TargetStepper, AShrunkListKeepsTheChoiceInside) {
    TargetStepper stepper;
    const std::vector<float> xs{100, 200, 300, 400};
    EXPECT_EQ(stepper.Resolve(xs, 400, 1000), 3);
    const std::vector<float> fewer{100, 200};
    // The remembered index 3 no longer exists here, so it has to be brought back into 0..1 before
    // a caller uses it as a subscript.
    const int32_t index = stepper.Resolve(fewer, 400, 1000);
    EXPECT_GE(index, 0);
    EXPECT_LE(index, 1);
}

TEST(TargetStepper, ResetForgetsTheSeed) {
    const std::vector<float> xs{100, 200, 300};
    TargetStepper stepper;
    EXPECT_EQ(stepper.Resolve(xs, 100, 1000), 0);
    stepper.Reset();
    EXPECT_EQ(stepper.Resolve(xs, 300, 1000), 2);
}

}  // namespace
}  // namespace cb::core
