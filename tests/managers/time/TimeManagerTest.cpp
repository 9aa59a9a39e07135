/*
 * Checks how TimeManager turns loop time into magnified time, for delays, for frame times and for
 * the ITime objects it notifies. Tests build a Frames fixture and step its virtual clock by hand,
 * so delays of many seconds finish without real waiting and due times can be compared exactly or
 * within one step. The delay tests cover magnification changes in mid-wait, zero magnification,
 * non-positive lengths and cancellation. The listener tests record each value an object is told
 * and compare the whole list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "managers/time/TimeManager.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::managers {
namespace {

// A fixture of one loop at 10 frames per second (0.1 s frames) and its virtual clock.
struct Frames {
    // Declared first because the clock and the manager are both built on a reference to it;
    // members are destroyed in reverse, so the loop also outlives them.
    platform::loop::FrameLoop loop{10};
    platform::loop::VirtualClock clock{loop};
    TimeManager time{loop};
};

// A delay of `seconds` whose magnification becomes `after` once `changeAt` seconds of frame
// time have passed (no change when negative); when it completes, in loop seconds.
struct DelayCase {
    const char* Name;
    float Magnification;
    float Seconds;
    double ChangeAt;
    // Read only when ChangeAt is not negative; the cases without a change put 0 here as filler.
    float After;
    std::optional<double> DoneAt;  // none: still waiting after 10 s
};

TEST(TimeManagerTest, DelayWeighsFrameTimeByTheMagnificationInForce) {
    // A delay is due when the sum of frame time times magnification reaches Seconds. For 1 then 4
    // after 0.2 s with a length of 2, the first 0.2 s count as 0.2, and the remaining 1.8 pass at
    // speed 4 in 0.45 s, giving 0.65. For 1 then 2 at 0.5 s, the remaining 0.5 takes 0.25 s,
    // giving 0.75. For 0 then 1 after 2 s, nothing counts until 2.0, so the delay ends at 3.0.
    const std::vector<DelayCase> cases = {
        {"plain", 1.0f, 1.0f, -1, 0, 1.0},
        {"magnification 2 halves the wait", 2.0f, 1.0f, -1, 0, 0.5},
        {"magnification 0.5 doubles it", 0.5f, 1.0f, -1, 0, 2.0},
        {"magnification 0 waits", 0.0f, 1.0f, -1, 0, std::nullopt},
        {"0 then 1 after 2 s", 0.0f, 1.0f, 2.0, 1.0f, 3.0},
        {"1 then 2 after half the wait", 1.0f, 1.0f, 0.5, 2.0f, 0.75},
        {"2 then 0 mid-wait", 2.0f, 1.0f, 0.2, 0.0f, std::nullopt},
        {"1 then 4 after 0.2 s", 1.0f, 2.0f, 0.2, 4.0f, 0.65},
    };
    for (const DelayCase& c : cases) {
        // A new loop for each case, so ChangeAt and DoneAt both count from time zero.
        Frames f;
        f.time.SetMagnification(c.Magnification);
        bool done = false;
        // A named lambda: the coroutine reads its captures through the closure after it
        // suspends, so the closure must outlive the task.
        auto wait = [&]() -> platform::async::Task<void> {
            co_await f.time.Delay(c.Seconds);
            done = true;
        };
        auto task = wait();
        double doneAt = -1;
        // A case without a change starts as already changed, which also switches off the step
        // trimming below.
        bool changed = c.ChangeAt < 0;
        // The cap ends the cases that never complete: 1000 steps of 0.05 s make about 50 s of loop
        // time, far beyond the latest due time of 3 s.
        for (int frame = 0; frame < 1000 && !done; ++frame) {
            // The 1e-9 absorbs rounding, as a sum of 0.05 steps can end a hair below the change
            // point.
            if (!changed && f.loop.Time().Time + 1e-9 >= c.ChangeAt) {
                f.time.SetMagnification(c.After);
                changed = true;
            }
            // Land frames on the change point so a change is never late by a frame.
            double step = 0.05;
            // Shortens the last step before the change. With a change at 0.12 and the loop at
            // 0.10, the step would be 0.02 instead of 0.05.
            if (!changed && c.ChangeAt - f.loop.Time().Time < step) step = c.ChangeAt - f.loop.Time().Time;
            f.clock.Step(step);
            // Read right after the step that completed the delay, so this is the time of that
            // frame and may lie up to one step after the due time.
            if (done) doneAt = f.loop.Time().Time;
        }
        if (!c.DoneAt) {
            EXPECT_FALSE(done) << c.Name;
            continue;
        }
        ASSERT_TRUE(done) << c.Name;
        // Done within one frame of the due time.
        EXPECT_NEAR(doneAt, *c.DoneAt, 0.051) << c.Name;
        // The check above allows one 0.05 step of lateness plus a little slack; this one forbids
        // finishing early, except for rounding.
        EXPECT_GE(doneAt + 1e-9, *c.DoneAt) << c.Name;
    }
}

TEST(TimeManagerTest, AVirtualClockJumpsStraightToTheEndOfADelay) {
    Frames f;
    f.time.SetMagnification(2.0f);
    bool done = false;
    auto wait = [&]() -> platform::async::Task<void> {
        co_await f.time.Delay(60.0f);
        done = true;
    };
    auto task = wait();
    // At magnification 2 the 60 s delay needs 30 s of loop time. Frames of 0.1 s would take 300 of
    // them, so a count of at most 3 shows that the clock jumps to the timer.
    const int frames = f.clock.RunUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_LE(frames, 3);
    EXPECT_NEAR(f.loop.Time().Time, 30.0, 1e-6);
}

TEST(TimeManagerTest, ANonPositiveDelayCompletesAtOnceAndAPositiveOneWaitsAFrame) {
    Frames f;
    // No frame is stepped here, so the returned task must already be complete.
    EXPECT_TRUE(f.time.Delay(0.0f).IsCompletedSuccessfully());
    EXPECT_TRUE(f.time.Delay(-1.0f).IsCompletedSuccessfully());
    // Far shorter than the 0.1 s frame, yet it may not complete inside the call; only a length of
    // zero or less does.
    auto tiny = f.time.Delay(1e-6f);
    EXPECT_FALSE(tiny.IsCompleted());
    f.clock.StepFrame();
    EXPECT_TRUE(tiny.IsCompletedSuccessfully());
}

TEST(TimeManagerTest, CancellingEndsTheDelayWithACancellation) {
    Frames f;
    platform::async::CancellationTokenSource cts;
    f.time.SetMagnification(0.0f);  // also while time stands still
    // Magnification 0 adds nothing to the delay, so the token is the only thing that can end it.
    auto waiting = f.time.Delay(1.0f, cts.Token());
    f.clock.StepFrame();
    cts.Cancel();
    f.clock.StepFrames(2);
    EXPECT_EQ(waiting.Status(), platform::async::TaskStatus::Canceled);
}

// However the delay was waiting, a cancellation ends it cancelled, and whoever awaits it sees an
// OperationCanceledException, as from any cancelled wait.
TEST(TimeManagerTest, ACancelledDelayEndsCancelledForItsAwaiterWhateverItWaitedOn) {
    struct Case {
        const char* name;
        bool cancelBefore;
        float magnification;
        bool changeMagnification;  // a magnification change wakes the wait before the cancel
    };
    for (const Case& c : {Case{"already cancelled", true, 1.0f, false}, Case{"while the clock runs", false, 1.0f, false},
                          Case{"after a magnification change", false, 1.0f, true}, Case{"while time stands still", false, 0.0f, false}}) {
        SCOPED_TRACE(c.name);
        Frames f;
        f.time.SetMagnification(c.magnification);
        platform::async::CancellationTokenSource cts;
        if (c.cancelBefore) cts.Cancel();
        bool caught = false;
        bool resumed = false;
        // Catches the cancellation itself, so this outer task must end successfully while the
        // delay it awaited is cancelled. The two flags tell a thrown cancellation from a normal
        // return.
        auto wait = [&]() -> platform::async::Task<void> {
            try {
                co_await f.time.Delay(2.0f, cts.Token());
                resumed = true;
            } catch (const platform::async::OperationCanceledException&) {
                caught = true;
            }
        };
        auto task = wait();
        // A second delay on the same token that nobody awaits, so its own status can be read
        // directly.
        auto delay = f.time.Delay(2.0f, cts.Token());
        f.clock.Step(0.5);
        // After 0.5 s at magnification 1 and one 0.1 s frame at 2, the delay has counted 0.5 + 0.2
        // = 0.7 of its 2 s, so it is still pending when the cancel comes.
        if (c.changeMagnification) {
            f.time.SetMagnification(2.0f);
            f.clock.StepFrame();
        }
        // In the first case the source is cancelled already, and this second call must change
        // nothing.
        cts.Cancel();
        f.clock.StepFrames(3);
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_TRUE(caught);
        EXPECT_FALSE(resumed);
        EXPECT_EQ(delay.Status(), platform::async::TaskStatus::Canceled);
        EXPECT_TRUE(f.loop.Scheduler().IsIdle()) << "no timer of the delay is left waiting";
    }
}

// Records the values it is told, in order; the constructor argument decides whether it claims to
// follow magnification changes.
class Listener final : public ITime {
public:
    explicit Listener(bool adjust) : adjust_(adjust) {}
    void TimeScale(float value) override { told.push_back(value); }
    bool IsTimeAdjust() const override { return adjust_; }
    std::vector<float> told;

private:
    bool adjust_;
};

TEST(TimeManagerTest, TimeAddKeepsOneEntryAndAlwaysTellsTheCurrentMagnification) {
    Frames f;
    Listener a(true);
    f.time.SetMagnification(1.5f);
    f.time.TimeAdd(&a);
    // The second add makes no second entry, but it does tell the listener the current value again,
    // hence two times 1.5 below.
    f.time.TimeAdd(&a);
    EXPECT_EQ(f.time.Times().size(), 1u);
    EXPECT_EQ(a.told, (std::vector<float>{1.5f, 1.5f}));
    // One removal is enough because there is one entry; the change to 3.0 then no longer reaches
    // the listener.
    f.time.TimeRemove(&a);
    f.time.SetMagnification(3.0f);
    EXPECT_EQ(a.told.size(), 2u);
}

TEST(TimeManagerTest, SettingTheMagnificationSkipsObjectsThatDoNotFollowIt) {
    Frames f;
    Listener follows(true);
    Listener ignores(false);
    f.time.TimeAdd(&follows);
    f.time.TimeAdd(&ignores);
    f.time.SetMagnification(2.0f);
    EXPECT_EQ(follows.told, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(ignores.told, (std::vector<float>{1.0f}));  // only TimeAdd's own call
    EXPECT_THROW(f.time.SetMagnification(-1.0f), std::invalid_argument);
    // Tested apart from -1 because each ordered comparison with NaN is false, so a plain test for
    // values below zero would let it through.
    EXPECT_THROW(f.time.SetMagnification(NAN), std::invalid_argument);
}

TEST(TimeManagerTest, FrameTimesAreMagnifiedAndChangeFrameRateResetsTheFixedStep) {
    Frames f;
    f.loop.SetFixedDeltaTime(0.05f);
    f.time.SetMagnification(2.0f);
    f.clock.Step(0.1);
    // The 0.1 s step times 2 gives 0.2, and the fixed step of 0.05 gives 0.1, while the unscaled
    // time stays at 0.1.
    EXPECT_FLOAT_EQ(f.time.DeltaTime(), 0.2f);
    EXPECT_FLOAT_EQ(f.time.FixedDeltaTime(), 0.1f);
    EXPECT_DOUBLE_EQ(f.time.UnscaledTime(), 0.1);
    f.time.ChangeFrameRate(30);
    EXPECT_EQ(f.loop.TargetFrameRate(), 30);
    // Read from the loop, so without magnification: the 0.05 set above is replaced by 0.02,
    // although the magnification is still 2.
    EXPECT_FLOAT_EQ(f.loop.FixedDeltaTime(), 0.02f);
}

}  // namespace
}  // namespace cb::managers
