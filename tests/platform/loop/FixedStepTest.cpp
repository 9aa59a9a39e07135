#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/loop/FixedStep.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::platform::loop::test {
namespace {

uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

struct JumpCase {
    const char* Name;
    float Step;
    double Scale;
    double StartTime;       // fixed-step time already reached
    double MeanJump;        // frames jump by odd amounts around this
};

class FixedStepsTest : public ::testing::TestWithParam<JumpCase> {};

// Taking all the steps of a frame at once ends bit for bit where taking them one by one ends,
// over frames of odd sizes, whatever the step, the time scale and the time already reached.
TEST_P(FixedStepsTest, AllAtOnceEndsOnTheValuesOfOneByOne) {
    const JumpCase& c = GetParam();
    const double step = c.Step;
    FixedStepClock oneByOne{0.0, c.StartTime};
    FixedStepClock atOnce = oneByOne;
    std::mt19937_64 random(20261228);
    std::uniform_real_distribution<double> jump(0.0, 2.0 * c.MeanJump);
    int64_t totalSteps = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        // Now and then a frame that lands exactly on a whole number of steps, or just short of one.
        double delta = jump(random) * c.Scale;
        if (frame % 7 == 3) delta = 35 * step - oneByOne.Accumulator;
        if (frame % 11 == 5) delta = 3 * step - oneByOne.Accumulator - 5e-10;
        oneByOne.Accumulator += delta;
        atOnce.Accumulator += delta;
        int64_t expected = 0;
        while (TakeFixedStep(oneByOne, step)) ++expected;
        ASSERT_EQ(TakeFixedSteps(atOnce, step), expected) << "frame " << frame;
        ASSERT_EQ(Bits(atOnce.Accumulator), Bits(oneByOne.Accumulator)) << "frame " << frame;
        ASSERT_EQ(Bits(atOnce.Time), Bits(oneByOne.Time)) << "frame " << frame;
        totalSteps += expected;
    }
    EXPECT_GT(totalSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedStepsTest,
    ::testing::Values(JumpCase{"BattleJumps", 0.02f, 1.0, 0.0, 0.7},
                      JumpCase{"SixtyHertzOddScale", 1.0f / 60.0f, 0.37, 0.0, 0.25},
                      JumpCase{"FastForward", 0.02f, 2.5, 0.0, 1.3},
                      JumpCase{"ShortFrames", 0.0333f, 1.0, 0.0, 0.01},
                      JumpCase{"OddStepLongJumps", 0.0137f, 10.0, 0.0, 40.0},
                      JumpCase{"LateInALongSession", 0.02f, 1.0, 86400.0 + 1.0 / 3.0, 0.7},
                      JumpCase{"PastExactTime", 0.02f, 1.0, 3e9, 0.7},
                      JumpCase{"StepNearTheTolerance", 2e-9f, 1.0, 0.0, 1e-8}),
    [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.Name); });

TEST(FixedStepTest, AStepWithinTheToleranceCountsAndTheAccumulatorNeverGoesBelowZero) {
    FixedStepClock clock{0.02 - 5e-10, 1.0};
    EXPECT_TRUE(TakeFixedStep(clock, 0.02));
    EXPECT_EQ(Bits(clock.Accumulator), Bits(0.0));
    EXPECT_EQ(clock.Time, 1.0 + 0.02);
    EXPECT_FALSE(TakeFixedStep(clock, 0.02));

    FixedStepClock many{3 * 0.02 - 5e-10, 0.0};
    EXPECT_EQ(TakeFixedSteps(many, 0.02), 3);
    EXPECT_EQ(Bits(many.Accumulator), Bits(0.0));
    FixedStepClock none{0.02 - 2e-9, 0.5};
    EXPECT_EQ(TakeFixedSteps(none, 0.02), 0);
    EXPECT_EQ(none.Accumulator, 0.02 - 2e-9);
    EXPECT_EQ(none.Time, 0.5);
}

// A loop that nobody listened to at the fixed step, once listened to, goes on exactly as one
// that was listened to all along: same fixed times, same steps per frame.
TEST(FixedStepTest, ALoopListenedToLateGoesOnAsOneListenedToAllAlong) {
    FrameLoop listened;
    FrameLoop unlistened;
    VirtualClock listenedClock(listened);
    VirtualClock unlistenedClock(unlistened);
    std::vector<double> listenedTimes;
    std::vector<double> lateTimes;
    auto always = listened.Subscribe(Phase::FixedUpdate, [&](const FrameTime& t) { listenedTimes.push_back(t.Time); });
    const double jumps[] = {0.7, 1.0 / 3.0, 0.0199999, 5.000001, 1e-7, 0.05, 123.456789, 0.7, 0.02};
    for (FrameLoop* loop : {&listened, &unlistened}) loop->SetTimeScale(1.3f);
    for (int round = 0; round < 40; ++round) {
        if (round == 20) {
            for (FrameLoop* loop : {&listened, &unlistened}) loop->SetFixedDeltaTime(1.0f / 60.0f);
        }
        for (double jump : jumps) {
            listenedClock.Step(jump);
            unlistenedClock.Step(jump);
        }
    }
    ASSERT_FALSE(listenedTimes.empty());
    listenedTimes.clear();
    auto late = unlistened.Subscribe(Phase::FixedUpdate, [&](const FrameTime& t) { lateTimes.push_back(t.Time); });
    for (double jump : jumps) {
        listenedClock.Step(jump);
        unlistenedClock.Step(jump);
        ASSERT_EQ(lateTimes.size(), listenedTimes.size());
    }
    ASSERT_FALSE(lateTimes.empty());
    for (size_t i = 0; i < lateTimes.size(); ++i) EXPECT_EQ(Bits(lateTimes[i]), Bits(listenedTimes[i])) << i;
}

}  // namespace
}  // namespace cb::platform::loop::test
