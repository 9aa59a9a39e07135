/*
 * Steps a frame loop by hand through a virtual clock and checks when queued callbacks, timed and
 * conditional waits, and started routines run. Most cases append to a trace and compare its order,
 * often with the frame number in each entry. The next-frame queue is served by a pump on a host
 * object that is created on first use, and several cases check when host and pump appear, end and
 * come back. This state is static and outlives a test, so the fixture resets both coroutine
 * libraries before and after each case. The last test needs neither fixture nor loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/routines/AwaitableUtility.h"
#include "core/routines/CoroutineUtils.h"
#include "core/routines/VantorelCoroutine.h"
#include "core/routines/VantorelTask.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::core::test {
namespace {

// Members are built in declaration order and destroyed in reverse, so the loop exists before the
// clock that is bound to it and goes away after it.
class CoroutineUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoroutineUtils::ReloadDomain();
        VantorelCoroutine::ResetForTest();
    }
    // gtest destroys the fixture only after TearDown, so the static state is cleared while loop
    // and clock still exist. Callbacks left in the queue by a test are dropped here too, before
    // another test could run them.
    void TearDown() override {
        CoroutineUtils::ReloadDomain();
        VantorelCoroutine::ResetForTest();
    }
    // The frame the callback ran in (frames completed before it).
    std::function<void()> Mark(std::vector<std::string>& trace, std::string name) {
        // The callback keeps this and a reference to trace, so it must not run after the test's
        // vector is gone; name is copied. The frame count is read when the callback runs, not when
        // Mark is called.
        return [this, &trace, name] { trace.push_back(name + "@" + std::to_string(loop.Time().FrameCount)); };
    }

    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
};

TEST_F(CoroutineUtilsTest, NextFrameCallbacksRunInCallOrderAllInTheNextFrame) {
    std::vector<std::string> trace;
    clock.StepFrame();  // now in frame 1
    CoroutineUtils::CallNextFrame(Mark(trace, "a"));
    CoroutineUtils::CallNextFrame(Mark(trace, "b"));
    CoroutineUtils::CallNextFrame(Mark(trace, "c"));
    // The calls only queue; had one run its callback directly, the trace would already hold an
    // entry.
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(CoroutineUtils::IsValid()) << "the first use created the host";
    clock.StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "b@1", "c@1"}));
}

TEST_F(CoroutineUtilsTest, ACallbackQueuedByACallbackRunsOneFrameLater) {
    std::vector<std::string> trace;
    // The inner call arrives while the queue is being served. It has to wait for the next frame,
    // otherwise a callback that queues itself again could keep a single frame from ever ending.
    CoroutineUtils::CallNextFrame([&] {
        Mark(trace, "outer")();
        CoroutineUtils::CallNextFrame(Mark(trace, "inner"));
    });
    clock.StepFrames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer@0", "inner@1"}));
}

TEST_F(CoroutineUtilsTest, PumpEndsAfterTheIdleThresholdAndRestartsOnDemand) {
    int runs = 0;
    CoroutineUtils::CallNextFrame([&] { ++runs; });
    clock.StepFrame();  // the callback runs
    ASSERT_EQ(runs, 1);
    // The frame that ran the callback does not count as empty. The pump survives exactly
    // WAIT_THRESHOLD empty frames and ends in the one after, so the two checks around the next
    // step catch a count that is off by one either way.
    clock.StepFrames(CoroutineUtils::WAIT_THRESHOLD);  // 3600 empty frames
    EXPECT_TRUE(CoroutineUtils::IsPumpRunning());
    clock.StepFrame();  // the 3601st ends it
    EXPECT_FALSE(CoroutineUtils::IsPumpRunning());
    EXPECT_TRUE(loop.Scheduler().IsIdle());
    // Queuing must start a new pump by itself; the old one has ended and nothing else would serve
    // the entry.
    CoroutineUtils::CallNextFrame([&] { ++runs; });
    EXPECT_TRUE(CoroutineUtils::IsPumpRunning());
    clock.StepFrame();
    EXPECT_EQ(runs, 2);
}

TEST_F(CoroutineUtilsTest, AFailingCallbackIsLoggedRemovedAndTheQueueGoesOn) {
    log::LogCapture capture;
    std::vector<std::string> trace;
    CoroutineUtils::CallNextFrame(Mark(trace, "before"));
    CoroutineUtils::CallNextFrame([] { throw std::runtime_error("callback broke"); });
    CoroutineUtils::CallNextFrame(Mark(trace, "after"));
    CoroutineUtils::CallNextFrame(nullptr);  // a missing callback is skipped
    clock.StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"before@0", "after@0"}));
    EXPECT_EQ(capture.Count(log::Level::Error, "[CoroutineUtils] A next-frame callback failed: std::runtime_error: callback broke"), 1);
    EXPECT_EQ(CoroutineUtils::QueuedCount(), 0u);
    CoroutineUtils::CallNextFrame(Mark(trace, "later"));
    clock.StepFrame();
    EXPECT_EQ(trace.back(), "later@1");
    // Still one error after a second frame: the throwing callback left the queue and was not run
    // again, and the null callback added no error of its own.
    EXPECT_EQ(capture.Count(log::Level::Error), 1);
}

TEST_F(CoroutineUtilsTest, QueueKeepsBeingServedWhenTheHostIsDestroyed) {
    std::vector<std::string> trace;
    CoroutineUtils::CallNextFrame(Mark(trace, "first"));
    clock.StepFrame();
    // Queued while the first host still carries the pump, so this entry outlives the host that was
    // meant to serve it.
    CoroutineUtils::CallNextFrame(Mark(trace, "queued"));
    CoroutineUtils::Host()->Destroy();  // the engine destroyed the host object
    EXPECT_FALSE(CoroutineUtils::IsValid());
    // The exact frame in which the new pump serves the entry is left open. The wait is bounded,
    // and the check below compares only the seven characters of "queued@", not the frame number
    // after them.
    EXPECT_TRUE(clock.RunUntil([&] { return trace.size() == 2; }, 5));
    EXPECT_EQ(trace.back().substr(0, 7), "queued@");
    EXPECT_TRUE(CoroutineUtils::IsValid()) << "a new host carries the new pump";
}

TEST_F(CoroutineUtilsTest, YieldResumesAfterCallbacksQueuedEarlierInTheFrame) {
    std::vector<std::string> trace;
    CoroutineUtils::CallNextFrame(Mark(trace, "callback"));
    // The captures of a coroutine lambda live in the closure object, not in the coroutine frame.
    // The closure is therefore a named local that outlives the task; a temporary would leave the
    // code after co_await with dangling captures.
    auto body = [&]() -> platform::async::Task<void> {
        co_await VantorelTask::Yield();
        Mark(trace, "yield")();
    };
    // The call runs the body up to Yield, which takes its place in line behind "callback" and
    // ahead of "later callback". All three are then served in the same frame, in that order.
    auto task = body();
    CoroutineUtils::CallNextFrame(Mark(trace, "later callback"));
    clock.StepFrame();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(trace, (std::vector<std::string>{"callback@0", "yield@0", "later callback@0"}));
}

TEST_F(CoroutineUtilsTest, WaitForSecondsAtOnceForZeroOrLessElseAfterScaledTime) {
    std::vector<std::string> trace;
    CoroutineUtils::CallWaitForSeconds(0.0f, Mark(trace, "zero"));
    CoroutineUtils::CallWaitForSeconds(-2.0f, Mark(trace, "negative"));
    EXPECT_EQ(trace.size(), 2u) << "synchronously inside the calls";
    EXPECT_FALSE(CoroutineUtils::IsValid()) << "nothing was started";
    // At scale 2 one scaled second passes in 0.5 unscaled seconds: nothing has happened at 0.49,
    // and the callback has run by 0.51.
    loop.SetTimeScale(2.0f);
    CoroutineUtils::CallWaitForSeconds<std::string>(1.0f, [&](std::string arg) { trace.push_back(arg); }, "arg");
    // A null callback is accepted with a positive delay. This wait needs 1.5 unscaled seconds, so
    // it is still pending when the test ends and is left to TearDown.
    CoroutineUtils::CallWaitForSeconds(3.0f, nullptr);
    clock.AdvanceSeconds(0.49);
    EXPECT_EQ(trace.size(), 2u);
    clock.AdvanceSeconds(0.02);
    EXPECT_EQ(trace.back(), "arg");
    // NaN compares false with zero in both directions, so it fits neither the immediate nor the
    // delayed case and is refused with an exception.
    EXPECT_THROW(CoroutineUtils::CallWaitForSeconds(std::nanf(""), nullptr), std::invalid_argument);
}

TEST_F(CoroutineUtilsTest, WaitForConditionThatHoldsRunsAtOnceAndStartsNothing) {
    int checks = 0;
    int calls = 0;
    // The condition holds at its first check, so exactly one check is made and the callback runs
    // before the call returns.
    CoroutineUtils::CallWaitForCondition([&] { return ++checks > 0; }, [&] { ++calls; });
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(CoroutineUtils::IsValid());
    EXPECT_TRUE(loop.Scheduler().IsIdle());
    EXPECT_THROW(CoroutineUtils::CallWaitForCondition(nullptr, nullptr), std::invalid_argument);
}

TEST_F(CoroutineUtilsTest, WaitForConditionChecksTwiceBeforeTheFirstFrameThenPerFrame) {
    int checks = 0;
    std::vector<int> got;
    // The condition holds from the fourth check on. Two checks happen inside the call, the first
    // frame makes the third, and the second frame makes the fourth and passes 7 to the callback.
    CoroutineUtils::CallWaitForCondition<int>([&] { return ++checks >= 4; }, [&](int arg) { got.push_back(arg); }, 7);
    EXPECT_EQ(checks, 2);
    clock.StepFrame();
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(got.empty());
    clock.StepFrame();
    EXPECT_EQ(got, (std::vector<int>{7}));
    clock.StepFrames(3);
    EXPECT_EQ(checks, 4) << "the routine ended";
}

TEST_F(CoroutineUtilsTest, ANeverTrueWaitEndsWhenItsHostIsDestroyed) {
    int checks = 0;
    bool called = false;
    // The counter only grows from zero, so this condition cannot become true and the wait can end
    // only from outside.
    CoroutineUtils::CallWaitForCondition([&] { return ++checks < 0; }, [&] { called = true; });
    CoroutineUtils::CallWaitForSeconds(100.0f, [&] { called = true; });
    clock.StepFrames(10);
    // Taken before the host is destroyed, to show that the wait ends without evaluating its
    // condition once more.
    const int before = checks;
    CoroutineUtils::Host()->Destroy();
    EXPECT_EQ(clock.RunUntilIdle(100), 1) << "both waits end in the next frame";
    EXPECT_EQ(checks, before);
    EXPECT_FALSE(called);
    EXPECT_TRUE(loop.Scheduler().IsIdle());
}

TEST_F(CoroutineUtilsTest, StartedRoutineStepsPerFrameAndStops) {
    std::vector<std::string> trace;
    auto routine = [&](platform::async::CancellationToken token) -> platform::async::Task<void> {
        for (int step = 0;; ++step) {
            trace.push_back("step" + std::to_string(step));
            // The loop has no exit of its own; the token given to NextFrame is what lets
            // StopCoroutine end the routine at this point.
            co_await platform::async::NextFrame(token);
        }
    };
    RoutineHandle handle = CoroutineUtils::StartCoroutine(routine);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0"})) << "the first step runs inside the start call";
    clock.StepFrames(2);
    EXPECT_TRUE(handle.IsRunning());
    CoroutineUtils::StopCoroutine(handle);
    // Stopping shows on the handle at once, without a frame in between. The three further steps
    // prove that "step3" is never reached.
    EXPECT_FALSE(handle.IsRunning());
    clock.StepFrames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0", "step1", "step2"}));
}

TEST_F(CoroutineUtilsTest, AFailingRoutineIsLogged) {
    log::LogCapture capture;
    // The lambda captures nothing and gets its token as a parameter, which is kept in the
    // coroutine frame, so the body does not depend on the closure after the start call.
    auto handle = CoroutineUtils::StartCoroutine([](platform::async::CancellationToken token) -> platform::async::Task<void> {
        co_await platform::async::NextFrame(token);
        throw std::logic_error("routine broke");
    });
    clock.StepFrame();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(capture.Count(log::Level::Error, "[CoroutineBehaviour] A routine failed: std::logic_error: routine broke"), 1);
}

TEST_F(CoroutineUtilsTest, ReloadDomainForgetsEverything) {
    int runs = 0;
    CoroutineUtils::CallNextFrame([&] { ++runs; });
    CoroutineUtils::ReloadDomain();
    EXPECT_FALSE(CoroutineUtils::IsValid());
    EXPECT_FALSE(CoroutineUtils::IsPumpRunning());
    EXPECT_EQ(CoroutineUtils::QueuedCount(), 0u);
    // Stepping on shows that no earlier pump is left in the loop to run the dropped callback; the
    // new call below then works as a first use.
    clock.StepFrames(2);
    EXPECT_EQ(runs, 0);
    CoroutineUtils::CallNextFrame([&] { ++runs; });
    clock.StepFrame();
    EXPECT_EQ(runs, 1);
}

TEST_F(CoroutineUtilsTest, SecondHostStartsNothingBeforeItsInitialisation) {
    log::LogCapture capture;
    bool called = false;
    // CoroutineUtils creates its host on demand, but this library needs RuntimeInit first: until
    // then a wait logs an error and leaves IsValid false.
    VantorelCoroutine::CallWaitForSeconds(1.0f, [&] { called = true; });
    EXPECT_EQ(capture.Count(log::Level::Error, "[VantorelCoroutine] No host"), 1);
    EXPECT_FALSE(VantorelCoroutine::IsValid());
    VantorelCoroutine::RuntimeInit();
    EXPECT_TRUE(VantorelCoroutine::IsValid());
    VantorelCoroutine::CallWaitForSeconds(1.0f, [&] { called = true; });
    int value = 0;
    // The value is still 0 here, so the callback cannot run inside the call. Setting it to 1
    // afterwards lets a later check succeed, and the callback then turns it into 2.
    VantorelCoroutine::CallWaitForCondition([&] { return value == 1; }, [&] { value = 2; });
    value = 1;
    clock.RunUntilIdle();
    EXPECT_TRUE(called);
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(CoroutineUtils::IsValid()) << "the two libraries have separate hosts";
}

TEST(AwaitableUtilityTest, FromResultIsAlreadyCompleted) {
    auto task = AwaitableUtility::FromResult(std::string("done"));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), "done");
}

}  // namespace
}  // namespace cb::core::test
