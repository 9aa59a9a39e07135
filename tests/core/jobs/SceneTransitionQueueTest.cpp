/*
 * Drives a queue that lets one scene change run at a time, against a stage whose cover, load and
 * reveal steps the tests can hold back or break. RunAsync takes the turn or waits for it, then
 * runs the on-enter step, the cover and the load; its task ends there, while the turn stays taken
 * until the reveal is over. The stage's journal records the order of the steps, and Current()
 * shows the phase between them. Completing a held step runs the queue's follow-up inside that same
 * call, so many tests check results without stepping the loop; the timeout tests move a virtual
 * clock instead.
 */
#include "core/jobs/SceneTransitionQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::core {
namespace {

using platform::async::CancellationToken;
using platform::async::CompletionSource;
using platform::async::Task;
using Phase = SceneTransitionQueue::Phase;
using Journal = std::vector<std::string>;

// A stage whose steps complete at once unless the test holds one back (Hold) or makes it fail
// (Fail); each hold or failure applies to the next call of that step only.
class TestStage : public ISceneTransitionStage {
public:
    Journal journal;

    // The returned source and the copy kept in gates_ refer to the same task, so completing the
    // returned one releases the step that was given the stored one. Call this before the step
    // starts, because Step looks for a gate only on entry.
    CompletionSource<> Hold(const std::string& step) {
        CompletionSource<> gate;
        gates_[step].push_back(gate);
        return gate;
    }
    void Fail(const std::string& step, const std::string& message) {
        failures_[step].push_back(std::make_exception_ptr(std::runtime_error(message)));
    }
    // Counts journal entries that begin with the given text, so Calls("Cover") includes
    // "Cover(prologue)" as well. Entries are written when a step starts, which means held and
    // failing steps are counted too.
    int Calls(const std::string& step) const {
        int n = 0;
        for (const auto& entry : journal) n += entry.rfind(step, 0) == 0 ? 1 : 0;
        return n;
    }

    Task<void> CoverAsync(bool prologue) override { return Step(prologue ? "Cover(prologue)" : "Cover", "Cover"); }
    Task<void> LoadAsync() override { return Step("Load", "Load"); }
    Task<void> RevealAsync() override { return Step("Reveal", "Reveal"); }

private:
    // The entry is what the journal shows, while the step is the key for holds and failures; that
    // way Hold("Cover") also catches a prologue cover. The journal is written first, so a step
    // that fails still leaves its mark.
    Task<void> Step(const std::string& entry, const std::string& step) {
        journal.push_back(entry);
        // Failures are looked up before gates. With both queued for one step, the next call fails
        // and the gate stays for the call after it.
        if (auto& list = failures_[step]; !list.empty()) {
            auto failure = list.front();
            list.erase(list.begin());
            return Task<void>::FromException(failure);
        }
        if (auto& list = gates_[step]; !list.empty()) {
            auto gate = list.front();
            list.erase(list.begin());
            return gate.Task();
        }
        return Task<void>::CompletedTask();
    }
    std::map<std::string, std::vector<CompletionSource<>>> gates_;
    std::map<std::string, std::vector<std::exception_ptr>> failures_;
};

class SceneTransitionQueueTest : public ::testing::Test {
protected:
    // Makes an on-enter step that journals its name and ends without suspending. The coroutine
    // reads the name through the closure rather than from its own frame, so a co_await placed
    // before the push would require the closure to outlive the wait.
    SceneTransitionQueue::EnterStep Enter(const std::string& name) {
        return [this, name]() -> Task<void> {
            stage.journal.push_back("Enter " + name);
            co_return;
        };
    }

    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    TestStage stage;
    // Declared after the stage because it holds a pointer to it: members are destroyed in reverse
    // order, so the queue goes first.
    SceneTransitionQueue queue{&stage};
};

TEST(SceneTransitionQueueNames, PhasesHaveTheirValuesAndNames) {
    EXPECT_EQ(static_cast<int32_t>(Phase::Idle), 0);
    EXPECT_EQ(static_cast<int32_t>(Phase::Revealing), 5);
    // Going from value to name and back also proves that the six names differ, since two phases
    // sharing a name could not both come back as themselves.
    for (int32_t v = 0; v <= 5; ++v) {
        const auto phase = static_cast<Phase>(v);
        EXPECT_EQ(SceneTransitionQueue::PhaseFromName(SceneTransitionQueue::PhaseName(phase)), phase);
    }
    EXPECT_EQ(SceneTransitionQueue::PhaseName(Phase::AwaitingReveal), "AwaitingReveal");
    // Names are matched with their exact case.
    EXPECT_FALSE(SceneTransitionQueue::PhaseFromName("awaitingreveal").has_value());
}

TEST(SceneTransitionQueueArgs, AMissingStageOrABadTimeoutIsACallerFault) {
    // Caught by hand rather than with EXPECT_THROW because the message, which names the bad
    // argument, is checked too.
    try {
        SceneTransitionQueue queue(nullptr);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "stage");
    }
    TestStage stage;
    // NaN needs its own case: every ordered comparison with it is false, so a plain "zero or less"
    // test would let it through, and infinity is positive.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(SceneTransitionQueue(&stage, bad), std::invalid_argument);
    }
}

TEST_F(SceneTransitionQueueTest, ATransitionCoversLoadsAndHoldsTheTurnUntilItsRevealEnds) {
    EXPECT_EQ(queue.Current(), Phase::Idle);
    Task<void> run = queue.RunAsync(true, {}, Enter("1"));
    EXPECT_TRUE(run.IsCompletedSuccessfully());  // done while the screen is still covered
    EXPECT_EQ(stage.journal, (Journal{"Enter 1", "Cover(prologue)", "Load"}));
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
    // Without this hold the reveal would end inside the Reveal() call, and the Revealing phase
    // could not be observed.
    auto reveal = stage.Hold("Reveal");
    queue.Reveal();
    EXPECT_EQ(queue.Current(), Phase::Revealing);
    queue.Reveal();  // already revealing: nothing
    EXPECT_EQ(stage.Calls("Reveal"), 1);
    // Ending the reveal is what gives the turn back; the queue's continuation runs inside this
    // call, so the phase is Idle on the very next line.
    reveal.TrySetResult();
    EXPECT_EQ(queue.Current(), Phase::Idle);
}

TEST_F(SceneTransitionQueueTest, PhasesFollowTheStageSteps) {
    auto cover = stage.Hold("Cover");
    auto load = stage.Hold("Load");
    Task<void> run = queue.RunAsync(false);  // no on-enter step: straight to covering
    EXPECT_EQ(queue.Current(), Phase::Covering);
    // Releasing the cover starts the load within the same call, and the load's own gate then stops
    // the queue in Loading.
    cover.TrySetResult();
    EXPECT_EQ(queue.Current(), Phase::Loading);
    EXPECT_FALSE(run.IsCompleted());
    load.TrySetResult();
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(SceneTransitionQueueTest, ASecondChangeWaitsUntilTheFirstRevealHasEnded) {
    Task<void> first = queue.RunAsync(false, {}, Enter("1"));
    Task<void> second = queue.RunAsync(false, {}, Enter("2"));
    // Only waiters are counted: the first transition holds the turn and is not part of this
    // number, although its task has already completed.
    EXPECT_EQ(queue.PendingCount(), 1);
    EXPECT_FALSE(second.IsCompleted());
    auto reveal = stage.Hold("Reveal");
    queue.Reveal();
    EXPECT_EQ(stage.journal.back(), "Reveal");  // the second has not entered yet
    // One call sets off the whole chain: the first turn ends, the second waiter wakes, and its
    // enter, cover and load steps run through to AwaitingReveal.
    reveal.TrySetResult();
    EXPECT_EQ(queue.PendingCount(), 0);
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(stage.journal, (Journal{"Enter 1", "Cover", "Load", "Reveal", "Enter 2", "Cover", "Load"}));
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
}

TEST_F(SceneTransitionQueueTest, AnEarlyRevealIsRememberedAndStartsWhenLoadingEnds) {
    auto cover = stage.Hold("Cover");
    Task<void> run = queue.RunAsync(false);
    // The phase is still Covering, so the request is only noted. Revealing now would uncover a
    // scene that has not been loaded.
    queue.Reveal();
    EXPECT_EQ(stage.Calls("Reveal"), 0);
    auto reveal = stage.Hold("Reveal");
    // The load is not held, so releasing the cover runs the load and then starts the remembered
    // reveal. The run's task completes even though that reveal is still held.
    cover.TrySetResult();
    EXPECT_EQ(stage.journal, (Journal{"Cover", "Load", "Reveal"}));
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(queue.Current(), Phase::Revealing);
    reveal.TrySetResult();
    EXPECT_EQ(queue.Current(), Phase::Idle);
}

// A request is remembered only while a transition is under way. If an idle request were kept, the
// next scene would be revealed as soon as its load ended, without having asked.
TEST_F(SceneTransitionQueueTest, ARevealWhileIdleIsNotRememberedForTheNextTransition) {
    queue.Reveal();
    Task<void> run = queue.RunAsync(false);
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
    EXPECT_EQ(stage.Calls("Reveal"), 0);
}

TEST_F(SceneTransitionQueueTest, ATokenCancelledBeforeTheCallQueuesNothing) {
    platform::async::CancellationTokenSource source;
    source.Cancel();
    Task<void> run = queue.RunAsync(false, source.Token(), Enter("1"));
    // The cancelled token shows up in the returned task and not as an exception from the call; the
    // on-enter step never runs, although the turn was free.
    EXPECT_TRUE(run.IsCanceled());
    (void)run.Exception();
    EXPECT_EQ(queue.Current(), Phase::Idle);
    EXPECT_EQ(queue.PendingCount(), 0);
    EXPECT_TRUE(stage.journal.empty());
}

TEST_F(SceneTransitionQueueTest, ACancelledWaiterFailsAndTheNextLiveWaiterGetsTheTurn) {
    Task<void> first = queue.RunAsync(false, {}, Enter("1"));
    platform::async::CancellationTokenSource source;
    Task<void> second = queue.RunAsync(false, source.Token(), Enter("2"));
    Task<void> third = queue.RunAsync(false, {}, Enter("3"));
    // Cancelling completes the second task at once but leaves its place in the queue, so the count
    // of 2 is the cancelled second plus the live third.
    source.Cancel();
    EXPECT_TRUE(second.IsCanceled());
    (void)second.Exception();
    EXPECT_EQ(queue.PendingCount(), 2);  // the dead waiter stays until the turn is released
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
    // Releasing the turn drops the cancelled waiter and goes on to the third. Handing the turn to
    // the dead one would leave the third waiting, and "Enter 2" is indeed absent from the journal.
    queue.Reveal();
    EXPECT_EQ(queue.PendingCount(), 0);
    EXPECT_TRUE(third.IsCompletedSuccessfully());
    EXPECT_EQ(stage.journal, (Journal{"Enter 1", "Cover", "Load", "Reveal", "Enter 3", "Cover", "Load"}));
}

TEST_F(SceneTransitionQueueTest, ATokenCancelledAfterTheTurnWasTakenHasNoEffect) {
    auto load = stage.Hold("Load");
    platform::async::CancellationTokenSource source;
    // The queue is idle, so the turn is taken inside this call and the transition stops at the
    // held load. The token matters only while a caller is waiting for its turn.
    Task<void> run = queue.RunAsync(false, source.Token());
    source.Cancel();
    load.TrySetResult();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
}

TEST_F(SceneTransitionQueueTest, AFailedLoadRevealsOnceReleasesTheTurnAndReachesTheCaller) {
    stage.Fail("Load", "scene missing");
    Task<void> first = queue.RunAsync(false, {}, Enter("1"));
    // The first fails at once, before the second is asked for.
    ASSERT_TRUE(first.IsFaulted());
    try {
        // Result() throws the stage's own exception again, so the caller sees the original type
        // and message.
        first.Result();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "scene missing");
    }
    // Nobody called Reveal(): the queue itself asks the stage to reveal when a transition fails,
    // so that the screen is not left covered.
    EXPECT_EQ(stage.Calls("Reveal"), 1);
    EXPECT_EQ(queue.Current(), Phase::Idle);
}

TEST_F(SceneTransitionQueueTest, AFailureWhileOthersWaitWakesTheNextOne) {
    auto load = stage.Hold("Load");
    Task<void> first = queue.RunAsync(false, {}, Enter("1"));
    Task<void> second = queue.RunAsync(false, {}, Enter("2"));
    load.TrySetException(std::make_exception_ptr(std::runtime_error("load broke")));
    ASSERT_TRUE(first.IsFaulted());
    EXPECT_THROW(first.Result(), std::runtime_error);
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(stage.journal, (Journal{"Enter 1", "Cover", "Load", "Reveal", "Enter 2", "Cover", "Load"}));
    // The single reveal belongs to the aborted first transition; the second has loaded and is
    // still waiting to be asked.
    EXPECT_EQ(stage.Calls("Reveal"), 1);
}

TEST_F(SceneTransitionQueueTest, AFailedEnterStepAbortsWithTheRevealsFailureIfThatFailsToo) {
    stage.Fail("Reveal", "cover stuck");
    Task<void> run = queue.RunAsync(false, {}, []() -> Task<void> {
        // The co_return below is never reached, but it makes the lambda a coroutine, so the
        // exception ends up in the returned task. Without it the throw would leave the call
        // itself.
        throw std::runtime_error("enter broke");
        co_return;
    });
    ASSERT_TRUE(run.IsFaulted());
    try {
        run.Result();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        // Two steps failed, and the caller gets the later failure, the one from the reveal; "enter
        // broke" is replaced.
        EXPECT_STREQ(e.what(), "cover stuck");
    }
    EXPECT_EQ(stage.journal, (Journal{"Reveal"}));  // no cover, no load
    EXPECT_EQ(queue.Current(), Phase::Idle);
}

TEST_F(SceneTransitionQueueTest, ARevealArrivingDuringAnAbortDoesNotReachTheNextTransition) {
    auto load = stage.Hold("Load");
    auto abortReveal = stage.Hold("Reveal");
    Task<void> first = queue.RunAsync(false);
    load.TrySetException(std::make_exception_ptr(std::runtime_error("load broke")));
    EXPECT_EQ(queue.Current(), Phase::Loading);  // unchanged while the stage reveals
    // In the Loading phase a request is normally remembered for the end of the load. This load has
    // failed, so the request has to be forgotten with it, or the second transition would reveal
    // unasked.
    queue.Reveal();
    abortReveal.TrySetResult();
    EXPECT_TRUE(first.IsFaulted());
    (void)first.Exception();
    Task<void> second = queue.RunAsync(false);
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
    EXPECT_EQ(stage.Calls("Reveal"), 1);
}

TEST_F(SceneTransitionQueueTest, AFailedRevealStillReleasesTheTurnAndIsLogged) {
    log::LogCapture capture;
    Task<void> first = queue.RunAsync(false, {}, Enter("1"));
    Task<void> second = queue.RunAsync(false, {}, Enter("2"));
    stage.Fail("Reveal", "fade broke");
    queue.Reveal();
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
    // The first task had already completed when its reveal failed, so it can no longer carry the
    // failure; the log is where it shows.
    EXPECT_EQ(capture.Count(log::Level::Error, "fade broke"), 1);
}

TEST_F(SceneTransitionQueueTest, ASceneThatNeverAsksForItsRevealIsRevealedAfterTheTimeout) {
    log::LogCapture capture;
    Task<void> first = queue.RunAsync(false, {}, Enter("1"));
    Task<void> second = queue.RunAsync(false, {}, Enter("2"));
    loop.SetTimeScale(0.0f);  // the timeout counts unscaled time: a paused game still gets out
    // One second short of the timeout nothing happens; the two seconds after that carry the clock
    // one second past it. The second transition loads at the moment of the timeout and still has
    // most of its own left.
    clock.AdvanceSeconds(SceneTransitionQueue::DefaultRevealTimeoutSeconds - 1.0);
    EXPECT_EQ(stage.Calls("Reveal"), 0);
    EXPECT_FALSE(second.IsCompleted());
    clock.AdvanceSeconds(2.0);
    EXPECT_EQ(stage.Calls("Reveal"), 1);
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(capture.Count(log::Level::Warning, "[SceneTransitionQueue] The scene did not ask for its reveal"), 1);
    // The second transition has a timeout of its own, counted from its own load.
    EXPECT_EQ(queue.Current(), Phase::AwaitingReveal);
    // Runs the clock until the second timeout has fired too, which accounts for the second
    // warning.
    clock.RunUntilIdle();
    EXPECT_EQ(queue.Current(), Phase::Idle);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[SceneTransitionQueue]"), 2);
}

TEST_F(SceneTransitionQueueTest, ATimelyRevealLeavesNoTimeoutBehindForTheNextScene) {
    log::LogCapture capture;
    // Shares the stage with the fixture's own queue, which stays idle here, so the reveal count
    // belongs to this queue alone.
    SceneTransitionQueue shortQueue(&stage, 10.0);
    Task<void> first = shortQueue.RunAsync(false);
    clock.AdvanceSeconds(6.0);
    shortQueue.Reveal();
    Task<void> second = shortQueue.RunAsync(false);
    clock.AdvanceSeconds(6.0);  // 12 s after the first load, 6 s after the second
    EXPECT_EQ(shortQueue.Current(), Phase::AwaitingReveal);
    EXPECT_EQ(stage.Calls("Reveal"), 1);
    // The second load ended at 6 s, so its timeout is due at 16 s; the clock now reads 16.5 s. The
    // first one, due at 10 s, never fired, which leaves one warning in all.
    clock.AdvanceSeconds(4.5);
    EXPECT_EQ(shortQueue.Current(), Phase::Idle);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[SceneTransitionQueue]"), 1);
    EXPECT_FALSE(loop.Scheduler().HasTimers());
}

TEST_F(SceneTransitionQueueTest, AWholeFlowOnTheFrameLoopFinishesInVirtualTime) {
    // A stage whose steps take frame-loop time; each cover takes 0.3 s, each load 1 s, each reveal 0.3 s.
    class TimedStage : public ISceneTransitionStage {
    public:
        Journal journal;
        Task<void> CoverAsync(bool) override {
            journal.push_back("Cover");
            co_await platform::async::Delay(0.3);
        }
        Task<void> LoadAsync() override {
            journal.push_back("Load");
            co_await platform::async::Delay(1.0);
        }
        Task<void> RevealAsync() override {
            co_await platform::async::Delay(0.3);
            // Journals after the delay, unlike the other two steps, so the entry marks the end of
            // the reveal. A next transition starting too early would put its "Cover" ahead of
            // "Revealed".
            journal.push_back("Revealed");
        }
    } timed;
    SceneTransitionQueue timedQueue(&timed);
    // Each new scene asks for its reveal 0.8 s after its transition entered (during loading).
    std::vector<Task<void>> scenes;
    // The coroutine uses its captures again after the delay, so this closure has to stay alive
    // until the clock has run out; as a local of the test it does.
    auto sceneReady = [&]() -> Task<void> {
        co_await platform::async::Delay(0.8);
        timedQueue.Reveal();
    };
    auto onEnter = [&]() -> Task<void> {
        // Started but not awaited: the scene gets ready alongside the cover and the load. Awaiting
        // it here would hold back the cover by 0.8 s.
        scenes.push_back(sceneReady());
        co_return;
    };
    std::vector<Task<void>> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(timedQueue.RunAsync(false, {}, onEnter));
    log::LogCapture capture;
    clock.RunUntilIdle();
    ASSERT_EQ(scenes.size(), 3u);
    for (auto& ready : scenes) EXPECT_TRUE(ready.IsCompletedSuccessfully());
    EXPECT_EQ(capture.Count(log::Level::Warning), 0);
    for (auto& run : runs) EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(timed.journal, (Journal{"Cover", "Load", "Revealed", "Cover", "Load", "Revealed", "Cover", "Load", "Revealed"}));
    EXPECT_EQ(timedQueue.Current(), Phase::Idle);
    // One transition takes 0.3 + 1.0 + 0.3 = 1.6 s. The request at 0.8 s comes before the load
    // ends at 1.3 s, so it adds no wait. Nine delays, each ending up to one 1/60 s frame late,
    // would add 0.15 s, which the tolerance covers.
    EXPECT_NEAR(loop.Time().UnscaledTime, 3 * 1.6, 0.2);
}

}  // namespace
}  // namespace cb::core
