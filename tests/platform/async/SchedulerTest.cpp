/*
 * Starts small coroutine tasks that await frames, delays and conditions, moves time forward by
 * hand and checks in which frame, in what order and with what outcome each wait ends. Calling a
 * task's body runs it at once up to its first suspending await, so the assertions before the first
 * step see that part already done. The fixture's tests share one loop and its virtual clock: a
 * step advances time, the loop's scheduler resumes what is due, then Update subscribers run. The
 * shutdown tests build a loop of their own to end it while tasks still wait, and the standalone
 * ones tick a bare scheduler with hand-written frame times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "LoopFixture.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"

namespace cb::platform::async::test {
namespace {

using SchedulerTest = LoopTest;

// The name is taken by value so that the coroutine frame holds its own copy across the awaits. The
// trace is held by reference and has to outlive the task. With zero frames the body would finish
// without suspending.
Task<void> Record(std::vector<std::string>& trace, std::string name, int frames) {
    trace.push_back(name + ":start");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        trace.push_back(name + ":" + std::to_string(i + 1));
    }
}

TEST_F(SchedulerTest, NextFrameResumesFirstInFirstOutInTheNextFrame) {
    std::vector<std::string> trace;
    auto a = Record(trace, "a", 2);
    auto b = Record(trace, "b", 1);
    auto c = Record(trace, "c", 2);
    // No frame has run yet: the start entries come from the three calls themselves.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "b:start", "c:start"}));
    clock.StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "b:start", "c:start", "a:1", "b:1", "c:1"}));
    clock.StepFrame();
    EXPECT_EQ(trace.back(), "c:2");
    // In the second frame b has nothing left to do, so the last two entries are those of a and c,
    // still in the order they queued.
    EXPECT_EQ(trace[trace.size() - 2], "a:2");
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted() && c.IsCompleted());
}

TEST_F(SchedulerTest, WorkQueuedDuringAFrameRunsAfterEarlierQueuedWork) {
    std::vector<std::string> trace;
    auto first = Record(trace, "first", 1);
    // Started from inside the next frame's Update, after the scheduler ran: waits a frame.
    std::optional<Task<void>> late;
    // The subscriber runs in both frames stepped below, and the check on the optional keeps the
    // second one from starting another task in place of the waiting one.
    auto sub = loop.Subscribe(loop::Phase::Update, [&](const FrameTime&) {
        if (!late) late.emplace(Record(trace, "late", 1));
    });
    auto second = Record(trace, "second", 1);
    clock.StepFrame();
    // The task called second was queued after the subscription was made but before the frame, so
    // it resumes ahead of anything Update starts.
    EXPECT_EQ(trace, (std::vector<std::string>{"first:start", "second:start", "first:1", "second:1", "late:start"}));
    clock.StepFrame();
    EXPECT_EQ(trace.back(), "late:1");
}

TEST_F(SchedulerTest, ContinuationQueuedByAResumedTaskWaitsForTheFollowingFrame) {
    int frame = -1;
    // A lambda's captures live in the closure object and are not copied into the coroutine frame.
    // The closure is therefore a named local declared before the task: calling a temporary lambda
    // would leave the resumed body reading captures that are gone.
    auto taskBody = [&]() -> Task<void> {
        co_await NextFrame();
        co_await NextFrame();
        frame = static_cast<int>(loop.Time().FrameCount);
    };
    auto task = taskBody();
    clock.StepFrame();
    // The first frame resumed the task, which at once queued its second wait. Had the scheduler
    // gone on to take work queued during its own pass, both waits would have ended in this frame.
    EXPECT_EQ(frame, -1);
    clock.StepFrame();
    EXPECT_EQ(frame, 1);  // the second frame (FrameCount counts frames before it)
}

struct DelayCase {
    // Becomes the last part of the generated test's name, so it has to be unique and made of
    // characters googletest accepts there.
    const char* Name;
    DelayType Type;
    float TimeScale;
    bool Paused;
    double Seconds;
    // A negative value stands for a wait that must not end at all.
    double ExpectedUnscaled;  // unscaled seconds of loop time until the wait ends
};

// Each case gets a fresh loop and clock, so a scale or pause set for one case does not carry over
// to the next.
class DelayTimeTest : public LoopTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTimeTest, DelayEndsAfterItsOwnClockCoveredTheSeconds) {
    const DelayCase& c = GetParam();
    loop.SetTimeScale(c.TimeScale);
    loop.SetPaused(c.Paused);
    // Doubles as the flag for still waiting: the stepping loop goes on while it is negative, up to
    // 200 steps or 20 s, far beyond the longest expected wait of 2 s.
    double endedAt = -1.0;
    auto taskBody = [&]() -> Task<void> {
        co_await Delay(c.Seconds, c.Type);
        endedAt = loop.Time().UnscaledTime;
    };
    auto task = taskBody();
    // Step in plain frames of 0.1 s so that the frame it ends in can be computed by hand.
    // Ten frames of 0.1 s add up to a hair under 1 s; the wait still ends at the tenth.
    for (int i = 0; i < 200 && endedAt < 0; ++i) clock.Step(0.1);
    if (c.ExpectedUnscaled < 0) {
        EXPECT_LT(endedAt, 0.0) << "never ends while scaled time stands still";
        EXPECT_FALSE(task.IsCompleted());
    } else {
        EXPECT_NEAR(endedAt, c.ExpectedUnscaled, 1e-9);
    }
}

// With steps of 0.1 s, a scale of 2 covers 0.2 scaled seconds per step, so 1 s is reached at the
// fifth step, 0.5 s unscaled. The realtime wait of 0.45 s is not yet over after four steps (0.4 s)
// and ends with the fifth, hence 0.5 and not 0.45.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayTimeTest,
    ::testing::Values(DelayCase{"ScaledNormal", DelayType::Scaled, 1.0f, false, 1.0, 1.0},
                      DelayCase{"ScaledDouble", DelayType::Scaled, 2.0f, false, 1.0, 0.5},
                      DelayCase{"ScaledHalf", DelayType::Scaled, 0.5f, false, 1.0, 2.0},
                      DelayCase{"ScaledPaused", DelayType::Scaled, 1.0f, true, 1.0, -1.0},
                      DelayCase{"ScaledZeroScale", DelayType::Scaled, 0.0f, false, 1.0, -1.0},
                      DelayCase{"UnscaledIgnoresScale", DelayType::Unscaled, 0.5f, false, 1.0, 1.0},
                      DelayCase{"UnscaledIgnoresPause", DelayType::Unscaled, 1.0f, true, 1.0, 1.0},
                      DelayCase{"RealtimeIgnoresPause", DelayType::Realtime, 3.0f, true, 0.45, 0.5}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SchedulerTest, ZeroOrNegativeDelayCompletesWithoutAFrame) {
    for (double seconds : {0.0, -1.0}) {
        auto taskBody = [&]() -> Task<int> {
            co_await Delay(seconds);
            co_return 1;
        };
    auto task = taskBody();
        // The clock was never stepped, so the task can have completed only inside the call that
        // started it.
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << seconds;
    }
    // Thrown by the call to Delay itself; nothing is awaited here.
    EXPECT_THROW(Delay(std::nan("")), std::invalid_argument);
}

TEST_F(SchedulerTest, JumpingToTheNextDueTimerCostsOneFrame) {
    bool done = false;
    auto taskBody = [&]() -> Task<void> {
        co_await Delay(5.0);
        done = true;
    };
    auto task = taskBody();
    // The clock steps straight to the due time. Walking there at 60 frames per second would have
    // taken 300 frames.
    EXPECT_EQ(clock.RunUntilIdle(), 1);
    EXPECT_TRUE(done);
    EXPECT_EQ(loop.FrameCount(), 1);
    EXPECT_DOUBLE_EQ(loop.Time().Time, 5.0);
}

TEST_F(SchedulerTest, TimersResumeInDueOrderAcrossAJump) {
    std::vector<int> order;
    auto wait = [&](double seconds, int id) -> Task<void> {
        co_await Delay(seconds);
        order.push_back(id);
    };
    auto a = wait(3.0, 1);
    auto b = wait(1.0, 2);
    auto c = wait(3.0, 3);
    auto d = wait(2.0, 4);
    clock.Step(10.0);  // all due in the same frame
    // Sorted by due time: 1 s, 2 s, then the two waits of 3 s, which tie and resume in the order
    // they were started, id 1 before id 3.
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
}

TEST_F(SchedulerTest, RunUntilIdleWalksThroughSequentialDelaysOfEveryKind) {
    loop.SetTimeScale(2.0f);
    std::vector<double> unscaledAt;
    auto taskBody = [&]() -> Task<void> {
        co_await Delay(4.0, DelayType::Scaled);  // 2 s unscaled
        unscaledAt.push_back(loop.Time().UnscaledTime);
        co_await Delay(3.0, DelayType::Unscaled);
        unscaledAt.push_back(loop.Time().UnscaledTime);
        co_await Delay(1.0, DelayType::Realtime);
        unscaledAt.push_back(loop.Time().UnscaledTime);
    };
    auto task = taskBody();
    // Each delay begins when the one before it has ended, so one timer at a time is pending and
    // each costs one jump. On the unscaled clock the ends are 4 / 2 = 2 s, 2 + 3 = 5 s and 5 + 1 =
    // 6 s.
    const int frames = clock.RunUntilIdle();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(frames, 3);
    ASSERT_EQ(unscaledAt.size(), 3u);
    EXPECT_NEAR(unscaledAt[0], 2.0, 1e-9);
    EXPECT_NEAR(unscaledAt[1], 5.0, 1e-9);
    EXPECT_NEAR(unscaledAt[2], 6.0, 1e-9);
}

TEST_F(SchedulerTest, PausedScaledTimerIsNotJumpedTo) {
    loop.SetPaused(true);
    auto taskBody = [&]() -> Task<void> { co_await Delay(1.0); };
    auto task = taskBody();
    EXPECT_FALSE(clock.SecondsToNextDue().has_value());
    // A paused scaled timer has no reachable due time, so the run gives up without a frame instead
    // of stepping towards it.
    EXPECT_EQ(clock.RunUntilIdle(), 0);
    loop.SetPaused(false);
    EXPECT_EQ(clock.RunUntilIdle(), 1);
    EXPECT_TRUE(task.IsCompleted());
}

// Rounds of timers started, some withdrawn and some due, so later timers reuse the storage of
// ended ones: each round resumes in due order (ties by start) and withdrawn ones never run.
TEST_F(SchedulerTest, TimersReusingTheStorageOfEndedOnesKeepDueOrder) {
    for (int round = 0; round < 4; ++round) {
        std::vector<int> order;
        std::vector<std::string> withdrawn;
        // A new source for each round, because a source that has been cancelled would end the next
        // round's waits before they started.
        CancellationTokenSource cancel;
        auto wait = [&](double seconds, int id, CancellationToken token) -> Task<void> {
            try {
                co_await Delay(seconds, token);
                order.push_back(id);
            } catch (const OperationCanceledException&) {
                withdrawn.push_back(std::to_string(id));
            }
        };
        std::vector<Task<void>> tasks;
        // Ids 2 and 5 carry the token. Of the others, id 4 is due at 0.5 s, id 1 at 1 s, id 3 at 2
        // s and id 0 at 3 s, which gives the order 4, 1, 3, 0. The withdrawn ids each share a due
        // time with one that stays, 3 s and 2 s.
        const double seconds[] = {3.0, 1.0, 3.0, 2.0, 0.5, 2.0};
        for (int id = 0; id < 6; ++id) tasks.push_back(wait(seconds[id], id, id % 3 == 2 ? cancel.Token() : CancellationToken::None()));
        cancel.Cancel();  // withdraws 2 and 5
        clock.Step(10.0);
        clock.RunUntilIdle();
        EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 0})) << "round " << round;
        EXPECT_EQ(withdrawn, (std::vector<std::string>{"2", "5"})) << "round " << round;
        EXPECT_TRUE(loop.Scheduler().IsIdle());
    }
}

TEST_F(SchedulerTest, CancellationBeforeStartEndsWithoutSuspending) {
    CancellationTokenSource source;
    source.Cancel();
    int reached = 0;
    auto body = [&](CancellationToken token) -> Task<void> {
        ++reached;
        co_await NextFrame(token);
        ++reached;
    };
    auto viaFrame = body(source.Token());
    EXPECT_TRUE(viaFrame.IsCanceled());
    auto viaDelayBody = [&]() -> Task<void> { co_await Delay(1.0, source.Token()); };
    auto viaDelay = viaDelayBody();
    EXPECT_TRUE(viaDelay.IsCanceled());
    // The condition already holds, yet the wait still ends as cancelled: a token cancelled
    // beforehand takes precedence over a condition that is true.
    auto viaConditionBody = [&]() -> Task<void> { co_await WaitUntil([] { return true; }, source.Token()); };
    auto viaCondition = viaConditionBody();
    EXPECT_TRUE(viaCondition.IsCanceled());
    // The body ran up to its await and no further, since the cancellation was thrown there.
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(loop.Scheduler().IsIdle());
}

TEST_F(SchedulerTest, CancellationWhileWaitingResumesInTheNextFrameWithTheToken) {
    CancellationTokenSource source;
    std::vector<std::string> seen;
    // The awaitable is a by-value parameter, so it is moved into the coroutine frame and lives
    // there for as long as the task is suspended on it.
    auto wait = [&](std::string name, auto awaitable) -> Task<void> {
        try {
            co_await std::move(awaitable);
            seen.push_back(name + ":done");
        } catch (const OperationCanceledException& e) {
            // Comparing the tokens shows that the exception carries the one given to the wait;
            // another token would leave the plain suffix and fail the comparison below.
            seen.push_back(name + (e.Token() == source.Token() ? ":canceled-by-token" : ":canceled"));
        }
    };
    auto a = wait("delay", Delay(100.0, source.Token()));
    auto b = wait("condition", WaitUntil([] { return false; }, source.Token()));
    auto c = wait("frame", NextFrame(source.Token()));
    source.Cancel();
    EXPECT_TRUE(seen.empty()) << "never resumed inside Cancel()";
    // The delay's timer is withdrawn during Cancel(), although its task does not hear of it until
    // the next frame.
    EXPECT_FALSE(loop.Scheduler().HasTimers());
    clock.StepFrame();
    // The frame wait was queued when it began; the withdrawn ones when they were cancelled.
    EXPECT_EQ(seen, (std::vector<std::string>{"frame:canceled-by-token", "delay:canceled-by-token",
                                              "condition:canceled-by-token"}));
    EXPECT_TRUE(loop.Scheduler().IsIdle());
}

TEST_F(SchedulerTest, LinkedCancellationReachesAWaitingTask) {
    CancellationTokenSource owner;  // e.g. the owning object's lifetime
    CancellationTokenSource request;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource({owner.Token(), request.Token()});
    auto taskBody = [&]() -> Task<void> { co_await Delay(3.0, linked.Token()); };
    auto task = taskBody();
    owner.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Cancellation passes from a source to the one linked to it, not across to the other source of
    // the link.
    EXPECT_FALSE(request.IsCancellationRequested());
    clock.StepFrame();
    EXPECT_TRUE(task.IsCanceled());
}

TEST_F(SchedulerTest, WaitUntilChecksAtOnceThenOncePerFrame) {
    int checks = 0;
    int value = 0;
    auto taskBody = [&]() -> Task<int> {
        co_await WaitUntil([&] {
            ++checks;
            return value >= 3;
        });
        co_return checks;
    };
    auto task = taskBody();
    EXPECT_EQ(checks, 1);
    auto sub = loop.Subscribe(loop::Phase::Update, [&](const FrameTime&) { ++value; });
    clock.StepFrames(3);  // value is 1, 2, 3 after the frames; checked before Update
    EXPECT_FALSE(task.IsCompleted());
    clock.StepFrame();
    // One check at the start plus one in each of four frames. The frames see the values 0, 1, 2
    // and 3, because each check comes before that frame's increment, so the fifth check is the
    // first to succeed.
    EXPECT_EQ(task.Result(), 5);
    auto readyBody = [&]() -> Task<void> { co_await WaitUntil([] { return true; }); };
    auto ready = readyBody();
    EXPECT_TRUE(ready.IsCompleted());
}

TEST_F(SchedulerTest, ThrowingConditionFailsTheWait) {
    bool armed = false;
    auto taskBody = [&]() -> Task<void> {
        co_await WaitUntil([&]() -> bool {
            if (armed) throw std::runtime_error("bad condition");
            return false;
        });
    };
    auto task = taskBody();
    // A frame with the condition still harmless, so that the throw comes from a later check inside
    // the scheduler's tick and not from the one made when the wait began.
    clock.StepFrame();
    armed = true;
    clock.StepFrame();
    // The exception ends up in the task that awaits the condition; it does not escape from
    // StepFrame().
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST_F(SchedulerTest, ANeverTrueConditionIsBoundedByTheFrameLimit) {
    auto taskBody = [&]() -> Task<void> { co_await WaitUntil([] { return false; }); };
    auto task = taskBody();
    // A pending condition keeps the scheduler from being idle, so without the limit of 50 this run
    // would not return.
    EXPECT_EQ(clock.RunUntilIdle(50), 50);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_FALSE(clock.RunUntil([] { return false; }, 10));
}

TEST(SchedulerShutdownTest, DestroyingTheSchedulerCancelsEveryWait) {
    std::vector<std::string> ended;
    log::LogCapture capture;
    // Declared outside the inner block so that its final state can still be read once the loop is
    // gone.
    Task<void> kept;
    {
        loop::FrameLoop loop;
        auto wait = [&](std::string name, auto awaitable) -> Task<void> {
            // C++ does not allow co_await inside a catch handler, so the handler records the
            // cancellation here and the second await follows after it.
            bool canceled = false;
            try {
                co_await std::move(awaitable);
            } catch (const OperationCanceledException&) {
                ended.push_back(name);
                canceled = true;
            }
            // Awaiting again while shutting down is cancelled at once.
            if (canceled) co_await NextFrame();
        };
        kept = wait("delay", Delay(1000.0));
        wait("frame", NextFrame()).Forget();
        wait("condition", WaitUntil([] { return false; })).Forget();
    }
    // The order goes by kind of wait and not by start: the delay was started first, but the frame
    // queue is emptied before the timers, and the conditions come last.
    EXPECT_EQ(ended, (std::vector<std::string>{"frame", "delay", "condition"}));
    // The first cancellation was caught; it is the one thrown by the second await, which nothing
    // catches, that makes the task end as cancelled.
    EXPECT_TRUE(kept.IsCanceled());
    // Two of the tasks were forgotten and ended by cancellation, and that is not logged.
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(Scheduler::Current(), nullptr);
}

TEST(SchedulerShutdownTest, ShuttingDownFirstEndsTheTasksWhileWhatTheyHoldStillLives) {
    loop::FrameLoop loop;
    // What the waiting task holds: it goes before the loop, as a run closed mid-battle does.
    auto held = std::make_unique<std::vector<std::string>>();
    // The trace is passed as a parameter, so the coroutine frame holds a reference into what held
    // owns. The task must have finished before held is reset.
    auto body = [](std::vector<std::string>& trace) -> Task<void> {
        try {
            co_await Delay(1000.0);
        } catch (const OperationCanceledException&) {
            trace.push_back("cancelled");
        }
        trace.push_back("ended");
    };
    auto task = body(*held);
    // Resumes the waiting task within this call, so its handler and the rest of its body have run
    // by the time it returns.
    loop.Scheduler().Shutdown();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(*held, (std::vector<std::string>{"cancelled", "ended"}));
    EXPECT_TRUE(loop.Scheduler().IsIdle());
    held.reset();
    // The loop's own shutdown at its end finds nothing left to resume.
}

TEST(SchedulerStandaloneTest, TickDrivenByHandAndNextDueTimes) {
    Scheduler scheduler;
    // Makes this scheduler the current one, which the delays below register with, as no frame loop
    // is there to do it.
    CurrentSchedulerScope scope(scheduler);
    EXPECT_FALSE(scheduler.NextDueTime(DelayType::Scaled).has_value());
    auto aBody = [&]() -> Task<void> { co_await Delay(2.0, DelayType::Scaled); };
    auto a = aBody();
    auto bBody = [&]() -> Task<void> { co_await Delay(1.5, DelayType::Unscaled); };
    auto b = bBody();
    auto cBody = [&]() -> Task<void> { co_await Delay(0.25, DelayType::Realtime); };
    auto c = cBody();
    // Each kind of delay keeps due times on its own clock. All three clocks stand at zero here, so
    // the due times equal the delays.
    EXPECT_EQ(scheduler.NextDueTime(DelayType::Scaled), 2.0);
    EXPECT_EQ(scheduler.NextDueTime(DelayType::Unscaled), 1.5);
    EXPECT_EQ(scheduler.NextDueTime(DelayType::Realtime), 0.25);
    EXPECT_EQ(scheduler.PendingCount(), 3u);
    FrameTime time;
    // Only the unscaled clock gets to its due time: 1.5 is exactly 1.5, which counts as due, while
    // 1.0 is short of 2.0 and 0.2 is short of 0.25.
    time.Time = 1.0;
    time.UnscaledTime = 1.5;
    time.RealTime = 0.2;
    scheduler.Tick(time);
    EXPECT_FALSE(a.IsCompleted());
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_FALSE(c.IsCompleted());
    time.Time = 2.0;
    time.RealTime = 0.25;
    scheduler.Tick(time);
    EXPECT_TRUE(a.IsCompleted() && c.IsCompleted());
    EXPECT_TRUE(scheduler.IsIdle());
}

// The passes of one tick hand on to each other: a tick with nothing due resumes nothing, a timer of
// the last kind alone is still resumed, and a wait its task begins in the timers' pass is checked
// again in the same tick's conditions pass.
TEST(SchedulerStandaloneTest, AConditionAwaitedByATimersTaskIsCheckedInTheSameTick) {
    Scheduler scheduler;
    CurrentSchedulerScope scope(scheduler);
    int checks = 0;
    auto body = [&]() -> Task<void> {
        co_await Delay(1.0, DelayType::Realtime);
        co_await WaitUntil([&] { return ++checks >= 2; });
    };
    auto task = body();
    FrameTime time;
    scheduler.Tick(time);
    // With all clocks at zero the delay is not due, so the task has not reached its condition yet.
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(task.IsCompleted());
    time.RealTime = 1.0;
    scheduler.Tick(time);
    EXPECT_EQ(checks, 2) << "checked at once, then in the same tick's conditions pass";
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(scheduler.IsIdle());
}

TEST(SchedulerStandaloneTest, DelayTypeNamesRoundTrip) {
    for (auto type : {DelayType::Scaled, DelayType::Unscaled, DelayType::Realtime}) {
        EXPECT_EQ(DelayTypeFromName(DelayTypeName(type)), type);
    }
    // An unknown name gives an empty optional, and the lower-case spelling is one.
    EXPECT_FALSE(DelayTypeFromName("scaled").has_value());
}

// SettledDelay waits as Delay does but hands its cancellation over instead of throwing it: the
// awaiting task goes on after the await in every case, and the failure is the one Delay throws.
TEST_F(SchedulerTest, SettledDelayGivesTheCancellationDelayWouldThrow) {
    struct Case {
        const char* name;
        bool cancelBefore;
        double cancelAfter;  // seconds into the wait; negative: never
        bool cancelled;
        double endsAt;  // loop seconds when the awaiting task goes on
    };
    for (const Case& c : {Case{"the time passes", false, -1.0, false, 2.0}, Case{"cancelled before the wait", true, -1.0, true, 0.0},
                          Case{"cancelled while waiting", false, 0.5, true, 0.5}}) {
        SCOPED_TRACE(c.name);
        // The cases share one loop whose time keeps running, so each measures from its own start.
        const double start = loop.Time().Time;
        CancellationTokenSource cts;
        if (c.cancelBefore) cts.Cancel();
        // Two levels of empty: no value means the task has not gone on yet, while a value holding
        // a null pointer means the wait ended because its time passed.
        std::optional<std::exception_ptr> ended;
        double endedAt = -1.0;
        auto wait = [&]() -> Task<void> {
            ended = co_await SettledDelay(2.0, DelayType::Scaled, cts.Token());
            endedAt = loop.Time().Time - start;
        };
        auto task = wait();
        if (c.cancelAfter >= 0.0) {
            clock.Step(c.cancelAfter);
            ASSERT_FALSE(ended.has_value());
            cts.Cancel();
        }
        clock.RunUntilIdle();
        ASSERT_TRUE(task.IsCompletedSuccessfully()) << "nothing was thrown into the awaiting task";
        ASSERT_TRUE(ended.has_value());
        // A wait cancelled at 0.5 s resumes in the next frame, so the end may lie up to one frame
        // of 1/60 s after the expected time.
        EXPECT_NEAR(endedAt, c.endsAt, 1.0 / 60 + 1e-9);
        ASSERT_EQ(*ended != nullptr, c.cancelled);
        // Rethrowing a null exception_ptr is undefined behaviour, so the cases that were not
        // cancelled stop here.
        if (!c.cancelled) continue;
        EXPECT_TRUE(IsCancellation(*ended));
        try {
            std::rethrow_exception(*ended);
        } catch (const OperationCanceledException& e) {
            EXPECT_TRUE(e.Token() == cts.Token()) << "the same token a throwing Delay carries";
        }
    }
}

}  // namespace
}  // namespace cb::platform::async::test
