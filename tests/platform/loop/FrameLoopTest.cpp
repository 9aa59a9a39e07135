#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RealClock.h"
#include "platform/loop/VirtualClock.h"

namespace cb::platform::loop::test {
namespace {

class FrameLoopTest : public ::testing::Test {
protected:
    FrameLoop loop{50};
    VirtualClock clock{loop};
};

TEST_F(FrameLoopTest, PhasesRunInOrderWithContinuationsFirst) {
    std::vector<std::string> trace;
    loop.SetFixedDeltaTime(0.02f);  // exactly one fixed step per 50 fps frame
    std::vector<Subscription> subs;
    for (Phase phase : {Phase::EndOfFrame, Phase::LateUpdate, Phase::Update, Phase::FixedUpdate, Phase::EarlyUpdate}) {
        subs.push_back(loop.Subscribe(phase, [&trace, phase](const FrameTime&) { trace.emplace_back(PhaseName(phase)); }));
    }
    auto body = [&]() -> async::Task<void> {
        co_await async::NextFrame();
        trace.emplace_back("continuation");
    };
    auto task = body();
    clock.StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"continuation", "EarlyUpdate", "FixedUpdate", "Update", "LateUpdate", "EndOfFrame"}));
}

TEST_F(FrameLoopTest, FrameTimeCountsFramesAndScaledTime) {
    loop.SetTimeScale(0.5f);
    std::vector<FrameTime> seen;
    auto sub = loop.Subscribe(Phase::Update, [&](const FrameTime& time) { seen.push_back(time); });
    clock.StepFrames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].FrameCount, 0);
    EXPECT_EQ(seen[1].FrameCount, 1);
    EXPECT_DOUBLE_EQ(seen[1].UnscaledTime, 0.04);
    EXPECT_DOUBLE_EQ(seen[1].Time, 0.02);
    EXPECT_FLOAT_EQ(seen[1].DeltaTime, 0.01f);
    EXPECT_FLOAT_EQ(seen[1].UnscaledDeltaTime, 0.02f);
    EXPECT_FLOAT_EQ(seen[1].TimeScale, 0.5f);
    EXPECT_DOUBLE_EQ(seen[1].RealTime, 0.04);
    EXPECT_EQ(loop.FrameCount(), 2);
}

struct FixedCase {
    const char* Name;
    float TimeScale;
    bool Paused;
    double FrameSeconds;
    int Frames;
    std::vector<int> StepsPerFrame;
};

class FixedStepTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedStepTest, FixedUpdateRunsOncePerWholeStepOfScaledTime) {
    const FixedCase& c = GetParam();
    FrameLoop loop;
    VirtualClock clock(loop);
    loop.SetFixedDeltaTime(0.02f);
    loop.SetTimeScale(c.TimeScale);
    loop.SetPaused(c.Paused);
    int steps = 0;
    std::vector<int> perFrame;
    auto fixed = loop.Subscribe(Phase::FixedUpdate, [&](const FrameTime& time) {
        ++steps;
        EXPECT_FLOAT_EQ(time.DeltaTime, 0.02f);
    });
    auto end = loop.Subscribe(Phase::EndOfFrame, [&](const FrameTime&) {
        perFrame.push_back(steps);
        steps = 0;
    });
    for (int i = 0; i < c.Frames; ++i) clock.Step(c.FrameSeconds);
    EXPECT_EQ(perFrame, c.StepsPerFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedStepTest,
    ::testing::Values(FixedCase{"OnePerFrame", 1.0f, false, 0.02, 3, {1, 1, 1}},
                      FixedCase{"SixtyFps", 1.0f, false, 1.0 / 60.0, 6, {0, 1, 1, 1, 1, 1}},
                      FixedCase{"LongFrame", 1.0f, false, 0.05, 2, {2, 3}},
                      FixedCase{"DoubleSpeed", 2.0f, false, 0.02, 2, {2, 2}},
                      FixedCase{"Paused", 1.0f, true, 0.02, 3, {0, 0, 0}},
                      FixedCase{"ZeroScale", 0.0f, false, 0.1, 2, {0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FrameLoopTest, PauseStopsScaledTimeOnlyAndNotifiesOnChange) {
    std::vector<bool> notified;
    auto sub = loop.SubscribePause([&](bool paused) { notified.push_back(paused); });
    clock.StepFrame();
    loop.SetPaused(true);
    loop.SetPaused(true);
    clock.StepFrames(5);
    EXPECT_DOUBLE_EQ(loop.Time().Time, 0.02);
    EXPECT_NEAR(loop.Time().UnscaledTime, 0.12, 1e-12);
    EXPECT_FLOAT_EQ(loop.Time().DeltaTime, 0.0f);
    loop.SetPaused(false);
    clock.StepFrame();
    EXPECT_NEAR(loop.Time().Time, 0.04, 1e-12);
    EXPECT_EQ(notified, (std::vector<bool>{true, false}));
}

TEST_F(FrameLoopTest, FocusNotifiesOnChangeOnly) {
    std::vector<bool> notified;
    auto sub = loop.SubscribeFocus([&](bool focused) { notified.push_back(focused); });
    EXPECT_TRUE(loop.HasFocus());
    loop.SetFocus(true);
    loop.SetFocus(false);
    loop.SetFocus(false);
    loop.SetFocus(true);
    EXPECT_EQ(notified, (std::vector<bool>{false, true}));
}

TEST_F(FrameLoopTest, QuitInsideAFrameFinishesItThenStops) {
    std::vector<std::string> trace;
    auto update = loop.Subscribe(Phase::Update, [&](const FrameTime& time) {
        trace.push_back("update " + std::to_string(time.FrameCount));
        if (time.FrameCount == 1) loop.RequestQuit();
    });
    auto end = loop.Subscribe(Phase::EndOfFrame, [&](const FrameTime&) { trace.push_back("end"); });
    auto quit = loop.SubscribeQuit([&] { trace.push_back("quit"); });
    EXPECT_EQ(clock.StepFrames(10), 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"update 0", "end", "update 1", "end", "quit"}));
    EXPECT_TRUE(loop.HasQuit());
    EXPECT_FALSE(clock.StepFrame());
    loop.RequestQuit();
    EXPECT_EQ(trace.size(), 5u) << "quit subscribers run once";
}

TEST_F(FrameLoopTest, QuitBetweenFramesRunsAtOnce) {
    int quits = 0;
    auto quit = loop.SubscribeQuit([&] { ++quits; });
    loop.RequestQuit();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(loop.IsQuitRequested());
    EXPECT_FALSE(loop.RunFrame(0.02, 0.02));
    EXPECT_EQ(loop.FrameCount(), 0);
}

TEST_F(FrameLoopTest, SubscribingAndUnsubscribingDuringAPhaseIsSafe) {
    std::vector<std::string> trace;
    std::optional<Subscription> added;
    Subscription second;
    Subscription first = loop.Subscribe(Phase::Update, [&](const FrameTime&) {
        trace.push_back("first");
        second.Dispose();  // skipped from now on
        first.Dispose();   // removing itself while running
        if (!added) added = loop.Subscribe(Phase::Update, [&](const FrameTime&) { trace.push_back("added"); });
    });
    second = loop.Subscribe(Phase::Update, [&](const FrameTime&) { trace.push_back("second"); });
    clock.StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
    clock.StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "added"}));
}

TEST_F(FrameLoopTest, DroppedHandleUnsubscribesAndMayOutliveTheLoop) {
    int calls = 0;
    { auto sub = loop.Subscribe(Phase::Update, [&](const FrameTime&) { ++calls; }); }
    clock.StepFrame();
    EXPECT_EQ(calls, 0);
    Subscription survivor;
    {
        FrameLoop other;
        survivor = other.Subscribe(Phase::Update, [&](const FrameTime&) { ++calls; });
        EXPECT_TRUE(survivor.IsActive());
    }
    survivor.Dispose();  // the loop is gone; nothing happens
    EXPECT_FALSE(survivor.IsActive());
}

TEST_F(FrameLoopTest, AFailingCallbackIsLoggedAndTheOthersRun) {
    log::LogCapture capture;
    int calls = 0;
    auto bad = loop.Subscribe(Phase::LateUpdate, [](const FrameTime&) { throw std::runtime_error("late broke"); });
    auto good = loop.Subscribe(Phase::LateUpdate, [&](const FrameTime&) { ++calls; });
    clock.StepFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "[FrameLoop] A LateUpdate callback failed: std::runtime_error: late broke"), 1);
}

TEST_F(FrameLoopTest, SettingsRejectNonsense) {
    EXPECT_THROW(loop.SetTargetFrameRate(0), std::invalid_argument);
    EXPECT_THROW(loop.SetTargetFrameRate(1001), std::invalid_argument);
    EXPECT_THROW(loop.SetTimeScale(-1.0f), std::invalid_argument);
    EXPECT_THROW(loop.SetTimeScale(std::numeric_limits<float>::infinity()), std::invalid_argument);
    EXPECT_THROW(loop.SetFixedDeltaTime(0.0f), std::invalid_argument);
    EXPECT_EQ(loop.TargetFrameRate(), 50);
    loop.SetTargetFrameRate(30);
    EXPECT_DOUBLE_EQ(loop.TargetFrameInterval(), 1.0 / 30.0);
    EXPECT_THROW(FrameLoop(0), std::invalid_argument);
}

TEST_F(FrameLoopTest, RunFrameInsideAFrameIsRefused) {
    std::optional<bool> threw;
    auto sub = loop.Subscribe(Phase::Update, [&](const FrameTime&) {
        try {
            loop.RunFrame(0.1, 0.1);
            threw = false;
        } catch (const std::logic_error&) {
            threw = true;
        }
    });
    log::LogCapture capture;
    clock.StepFrame();
    EXPECT_EQ(threw, true);
    EXPECT_EQ(loop.FrameCount(), 1);
}

TEST(FrameLoopBindingTest, TheLoopBindsItsSchedulerUnlessOneIsBound) {
    ASSERT_EQ(async::Scheduler::Current(), nullptr);
    {
        FrameLoop loop;
        EXPECT_EQ(async::Scheduler::Current(), &loop.Scheduler());
        FrameLoop second;
        EXPECT_EQ(async::Scheduler::Current(), &loop.Scheduler());
    }
    EXPECT_EQ(async::Scheduler::Current(), nullptr);
}

TEST(PhaseNameTest, NamesRoundTrip) {
    for (int i = 0; i < kPhaseCount; ++i) {
        const auto phase = static_cast<Phase>(i);
        EXPECT_EQ(PhaseFromName(PhaseName(phase)), phase);
    }
    EXPECT_FALSE(PhaseFromName("update").has_value());
}

TEST_F(FrameLoopTest, AdvanceSecondsCoversExactlyTheTime) {
    EXPECT_EQ(clock.AdvanceSeconds(0.05), 3);  // 0.02 + 0.02 + 0.01
    EXPECT_NEAR(loop.Time().UnscaledTime, 0.05, 1e-12);
    EXPECT_FLOAT_EQ(loop.Time().UnscaledDeltaTime, 0.01f);
}

TEST_F(FrameLoopTest, RunUntilStopsWhenTheConditionHoldsOrAtTheLimit) {
    int updates = 0;
    auto sub = loop.Subscribe(Phase::Update, [&](const FrameTime&) { ++updates; });
    EXPECT_TRUE(clock.RunUntil([&] { return updates == 7; }));
    EXPECT_EQ(loop.FrameCount(), 7);
    EXPECT_FALSE(clock.RunUntil([] { return false; }, 5));
    EXPECT_EQ(loop.FrameCount(), 12);
}

TEST_F(FrameLoopTest, RunUntilJumpsOverDelaysToTheCondition) {
    bool done = false;
    auto body = [&]() -> async::Task<void> {
        co_await async::Delay(30.0);
        co_await async::Delay(10.0, async::DelayType::Unscaled);
        done = true;
    };
    auto task = body();
    EXPECT_TRUE(clock.RunUntil([&] { return done; }));
    EXPECT_EQ(loop.FrameCount(), 2);
    EXPECT_NEAR(loop.Time().UnscaledTime, 40.0, 1e-9);
}

TEST_F(FrameLoopTest, JumpToANearTimerIsAPlainFrame) {
    auto body = [&]() -> async::Task<void> { co_await async::Delay(0.001); };
    auto task = body();
    EXPECT_TRUE(clock.JumpToNextDue());
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_DOUBLE_EQ(loop.Time().UnscaledTime, 0.02);
    EXPECT_FALSE(clock.JumpToNextDue());
}

TEST(RealClockTest, KeepsToTheTargetFrameRateAndStopsOnQuit) {
    FrameLoop loop(100);
    RealClock clock(loop);
    std::vector<double> real;
    auto sub = loop.Subscribe(Phase::Update, [&](const FrameTime& time) {
        real.push_back(time.RealTime);
        if (real.size() == 5) loop.RequestQuit();
    });
    clock.Run();
    ASSERT_EQ(real.size(), 5u);
    // Four intervals of 10 ms at least; a generous upper bound for a loaded machine.
    EXPECT_GE(real.back() - real.front(), 0.039);
    EXPECT_LT(real.back() - real.front(), 1.0);
    EXPECT_EQ(clock.RunFrames(3), 0);
    EXPECT_NEAR(loop.Time().UnscaledTime, real.back() - real.front(), 1e-6);
}

}  // namespace
}  // namespace cb::platform::loop::test
