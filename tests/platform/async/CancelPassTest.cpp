/*
 * Checks how the end of one task travels through the coroutines awaiting it. A plain co_await
 * throws a cancellation into the awaiter, PassCancel ends the awaiter without a throw, and Settled
 * only waits and leaves the outcome to be read from the task. Chains are ended from outside, by a
 * CompletionSource or by a token and a frame step. The traces written by Guard destructors and by
 * the statements after an await then show which code ran, in which order, and whether an exception
 * was unwinding. The last tests use the same awaits in loops paced by delays.
 */
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "LoopFixture.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"

namespace cb::platform::async::test {
namespace {

// Records its destruction (and whether an exception was in flight then) into a trace.
class Guard {
public:
    // The trace is held by reference, so it must outlive every coroutine frame that contains a
    // guard.
    Guard(std::vector<std::string>& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    // A copy would write the same name a second time when it is destroyed.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    // The count is above 0 while a throw is unwinding the frame, and 0 when the frame ends through
    // PassCancel or a normal return. The suffix therefore tells the two apart.
    ~Guard() { trace_.push_back(name_ + (std::uncaught_exceptions() > 0 ? " (unwinding)" : "")); }

private:
    std::vector<std::string>& trace_;
    std::string name_;
};

// Awaits the task plainly or passing cancellations on.
template <class T>
Task<T> AwaitIn(bool pass, Task<T>& task) {
    // The task is taken by reference, so the caller's variable has to stay in place until this
    // coroutine has ended.
    if (pass) co_return co_await PassCancel(task);
    co_return co_await task;
}
Task<void> AwaitIn(bool pass, Task<void>& task) {
    if (pass) {
        co_await PassCancel(task);
    } else {
        co_await task;
    }
}

// The source is taken by value, and ending the test's own copy still ends this wait: copies share
// one state. The wait is a plain await, so a cancellation always unwinds the leaf, even below
// passing levels.
Task<void> Waiting(CompletionSource<void> source, std::vector<std::string>& trace) {
    Guard guard(trace, "leaf");
    auto wait = source.Task();
    co_await wait;
    trace.push_back("leaf after");
}

Task<void> Level(int depth, bool pass, CompletionSource<void> source, std::vector<std::string>& trace) {
    Guard guard(trace, "level " + std::to_string(depth));
    // Level 2 starts level 1, which starts level 0, which starts the leaf, all inside the first
    // call: a body runs at once up to its first wait.
    auto child = depth == 0 ? Waiting(source, trace) : Level(depth - 1, pass, source, trace);
    if (pass) {
        co_await PassCancel(child);
    } else {
        co_await child;
    }
    // Reached only when the child succeeds. No expected trace holds this line, so a level that ran
    // on after a cancellation would be noticed.
    trace.push_back("level " + std::to_string(depth) + " after");
}

struct ChainCase {
    const char* name;
    bool pass;
    bool fault;  // ends by a plain failure instead of a cancellation
    std::vector<std::string> trace;
};

TEST(CancelPassTest, ACancellationEndsEveryPassingLevelInTheOrderAThrowWould) {
    const std::vector<ChainCase> cases = {
        {"plain awaits, cancelled",
         false,
         false,
         {"leaf (unwinding)", "level 0 (unwinding)", "level 1 (unwinding)", "level 2 (unwinding)", "caught cancel"}},
        // Same order and the same failure, but nothing is thrown until the catching level.
        {"passing awaits, cancelled", true, false, {"leaf (unwinding)", "level 0", "level 1", "level 2", "caught cancel"}},
        {"passing awaits, faulted",
         true,
         true,
         {"leaf (unwinding)", "level 0 (unwinding)", "level 1 (unwinding)", "level 2 (unwinding)", "caught fault"}},
    };
    for (const ChainCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> trace;
        CompletionSource<void> source;
        // Never cancelled itself: its token only serves to be recognised in the exception that
        // arrives at the top.
        const CancellationTokenSource cts;
        std::exception_ptr seen;
        // The closure has a name because the coroutine reaches its captures through it after
        // resuming; a temporary closure called in place would be gone by then.
        auto top = [&]() -> Task<void> {
            auto chain = Level(2, test.pass, source, trace);
            try {
                // A plain await, so a cancellation that was passed on below becomes a throw again
                // here and reaches the catch blocks.
                co_await chain;
            } catch (const OperationCanceledException&) {
                seen = std::current_exception();
                trace.push_back("caught cancel");
            } catch (const std::runtime_error&) {
                seen = std::current_exception();
                trace.push_back("caught fault");
            }
        };
        auto task = top();
        ASSERT_FALSE(task.IsCompleted());
        if (test.fault) {
            source.SetException(std::make_exception_ptr(std::runtime_error("broken")));
        } else {
            source.SetCanceled(cts.Token());
        }
        // Ending the source resumes the whole chain inside that call, so the result can be checked
        // without stepping any frame.
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(trace, test.trace);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(IsCancellation(seen), !test.fault);
        if (!test.fault) {
            // The very failure the source was cancelled with, token and all.
            try {
                std::rethrow_exception(seen);
            } catch (const OperationCanceledException& e) {
                EXPECT_TRUE(e.Token() == cts.Token());
            }
        }
    }
}

TEST(CancelPassTest, ThePassingTaskEndsCancelledWithTheSameFailure) {
    std::vector<std::string> trace;
    CompletionSource<void> source;
    auto leaf = Waiting(source, trace);
    auto passing = AwaitIn(true, leaf);
    source.SetCanceled();
    EXPECT_TRUE(leaf.IsCanceled());
    ASSERT_TRUE(passing.IsCanceled());
    EXPECT_EQ(TaskStatusName(passing.Status()), "Canceled");
    // Two exception_ptr values are equal only when they refer to the same exception object, so
    // this rules out a copy or a newly made cancellation.
    EXPECT_EQ(passing.Exception(), leaf.Exception());
    EXPECT_TRUE(IsCancellation(passing.Exception()));
    EXPECT_THROW(passing.Result(), OperationCanceledException);
}

TEST(CancelPassTest, AnAlreadyCancelledTaskEndsTheAwaiterWithoutRunningOn) {
    std::vector<std::string> trace;
    auto body = [&]() -> Task<int> {
        Guard guard(trace, "body");
        // Already finished, so the await has nothing to wait for. PassCancel must end the body on
        // this path as well, although there is no int to give to `value`.
        auto cancelled = Task<int>::FromCanceled();
        const int value = co_await PassCancel(cancelled);
        trace.push_back("after");
        co_return value;
    };
    auto task = body();
    ASSERT_TRUE(task.IsCanceled());
    // The missing "after" shows that the body didn't run on, and the missing "(unwinding)" that
    // nothing was thrown through it.
    EXPECT_EQ(trace, (std::vector<std::string>{"body"}));
    EXPECT_THROW(task.Result(), OperationCanceledException);
}

TEST(CancelPassTest, ResultsAndOtherFailuresAreAwaitedAsUsual) {
    auto value = Task<std::string>::FromResult("kept");
    auto passing = AwaitIn(true, value);
    EXPECT_EQ(passing.Result(), "kept");

    // A plain failure is thrown where the await is, so the awaiting task can catch it.
    auto failing = []() -> Task<std::string> {
        auto failed = Task<int>::FromException(std::make_exception_ptr(std::out_of_range("range")));
        try {
            co_await PassCancel(failed);
        } catch (const std::out_of_range& e) {
            co_return std::string("caught ") + e.what();
        }
        co_return "missed";
    };
    auto caught = failing();
    EXPECT_EQ(caught.Result(), "caught range");
}

class NamedCancellation : public OperationCanceledException {
public:
    NamedCancellation() : OperationCanceledException("named") {}
};

TEST(CancelPassTest, ADerivedCancellationPassesAndIsCaughtAsItself) {
    CompletionSource<void> source;
    std::vector<std::string> trace;
    auto leaf = Waiting(source, trace);
    auto passing = AwaitIn(true, leaf);
    auto top = [&]() -> Task<std::string> {
        try {
            co_await passing;
        } catch (const NamedCancellation& e) {
            // Works only if the original exception object is carried along. Rebuilt as the base
            // class it would miss this handler.
            co_return e.what();
        }
        co_return "missed";
    };
    auto task = top();
    source.SetException(std::make_exception_ptr(NamedCancellation()));
    // The source was ended through SetException, not SetCanceled: the type of the exception is
    // what makes the status Canceled.
    EXPECT_TRUE(passing.IsCanceled());
    EXPECT_EQ(task.Result(), "named");
}

TEST(CancelPassTest, SettledWaitsForAnyEndWithoutRethrowing) {
    struct Case {
        const char* name;
        TaskStatus end;
    };
    const std::vector<Case> cases = {{"succeeded", TaskStatus::Succeeded}, {"faulted", TaskStatus::Faulted}, {"cancelled", TaskStatus::Canceled}};
    for (const Case& test : cases) {
        for (const bool pending : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (pending ? ", later" : ", at once"));
            CompletionSource<int> source;
            auto finish = [&] {
                if (test.end == TaskStatus::Succeeded) source.SetResult(3);
                if (test.end == TaskStatus::Faulted) source.SetException(std::make_exception_ptr(std::logic_error("bad")));
                if (test.end == TaskStatus::Canceled) source.SetCanceled();
            };
            // Ended before anyone awaits, Settled meets a finished task and the body goes straight
            // on. Otherwise the body must stay suspended until finish() runs below.
            if (!pending) finish();
            auto awaited = source.Task();
            std::vector<TaskStatus> seen;
            auto body = [&]() -> Task<void> {
                co_await Settled(awaited);
                seen.push_back(awaited.Status());
            };
            auto task = body();
            if (pending) {
                EXPECT_TRUE(seen.empty());
                finish();
            }
            // The waiting task succeeds even when the awaited one faulted or was cancelled; the
            // outcome is visible only in awaited.Status().
            ASSERT_TRUE(task.IsCompletedSuccessfully());
            EXPECT_EQ(seen, (std::vector<TaskStatus>{test.end}));
            (void)awaited.Exception();  // observed: a dropped failure would be logged
        }
    }
    // A default-constructed task has nothing behind it. Settled swallows the outcome of a real
    // task, but awaiting an empty one is still an error.
    Task<int> empty;
    auto onEmpty = [&]() -> Task<void> { co_await Settled(empty); };
    auto faulted = onEmpty();
    EXPECT_THROW(faulted.Result(), std::logic_error);
}

TEST(CancelPassTest, MisuseIsStillACallerFault) {
    Task<int> empty;
    auto onEmpty = AwaitIn(true, empty);
    // The error ends up in the awaiting task; the call that started it doesn't throw.
    EXPECT_TRUE(onEmpty.IsFaulted());
    EXPECT_THROW(onEmpty.Result(), std::logic_error);

    CompletionSource<int> source;
    auto shared = source.Task();
    auto first = AwaitIn(true, shared);
    // A task takes one awaiter at a time. The second one faults at once, while the first is left
    // undisturbed and still receives the 4.
    auto second = AwaitIn(true, shared);
    EXPECT_TRUE(second.IsFaulted());
    EXPECT_THROW(second.Result(), std::logic_error);
    source.SetResult(4);
    EXPECT_EQ(first.Result(), 4);
}

TEST(CancelPassTest, TheEndReachesAMovedOwnerAndADetachedTasksHandler) {
    std::vector<std::string> trace;
    CompletionSource<void> source;
    auto leaf = Waiting(source, trace);
    std::vector<Task<void>> owners;
    owners.push_back(AwaitIn(true, leaf));
    // Moved while the coroutine is suspended, and the vector is then cleared, so `moved` is the
    // only owner left. The end has to reach the present owner, not the place where the task was
    // first stored.
    Task<void> moved = std::move(owners.back());
    owners.clear();

    // Each call of source.Task() gives a task with an awaiter of its own, so both chains may wait
    // on the one source and a single SetCanceled ends both.
    auto second = Waiting(source, trace);
    std::vector<std::exception_ptr> handled;
    std::vector<std::string> traceAtHandler;
    auto forgotten = [&]() -> Task<void> {
        Guard guard(trace, "forgotten");
        co_await PassCancel(second);
    };
    forgotten().Forget([&](std::exception_ptr failure) {
        handled.push_back(failure);
        // Copied at the moment of the call, so entries written later can't hide that the handler
        // ran too early.
        traceAtHandler = trace;
    });

    log::LogCapture capture;
    source.SetCanceled();
    ASSERT_TRUE(moved.IsCanceled());
    EXPECT_TRUE(IsCancellation(moved.Exception()));
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_TRUE(IsCancellation(handled[0]));
    // The frame's locals were gone before its handler heard of the end.
    EXPECT_EQ(traceAtHandler.back(), "forgotten");
    // The handler took the failure of the detached task, so nothing is reported as unobserved.
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(CancelPassTest, ParametersAreFreedAsThePassingTaskEnds) {
    CompletionSource<void> source;
    std::vector<std::string> trace;
    auto leaf = Waiting(source, trace);
    auto held = std::make_shared<int>(7);
    // The shared_ptr is a parameter and not a capture, so its copy lives in the coroutine frame:
    // one count for `held` and one for the frame make 2.
    auto body = [](std::shared_ptr<int> kept, Task<void>& awaited) -> Task<void> {
        co_await PassCancel(awaited);
        (void)kept;
    };
    auto task = body(held, leaf);
    EXPECT_EQ(held.use_count(), 2);
    source.SetCanceled();
    EXPECT_TRUE(task.IsCanceled());
    // `task` still exists here, so the parameter was freed when the coroutine ended and not when
    // its Task object is destroyed.
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(LoopTest, TheTaskContextHoldsWhileItsLocalsGoAndTheCallersStays) {
    AsyncLocal<int> local;
    for (const bool pass : {false, true}) {
        SCOPED_TRACE(pass ? "passing" : "plain");
        local.SetValue(1);
        CancellationTokenSource cts;
        std::vector<int> seenInDestructor;
        struct Reader {
            AsyncLocal<int>& local;
            std::vector<int>& seen;
            ~Reader() { seen.push_back(local.Value()); }
        };
        auto body = [&](bool passing) -> Task<void> {
            // Sets the value for this task only; the caller must still read 1, both right after
            // the call and after the cancellation.
            local.SetValue(2);
            // Its destructor reads the local while the frame is being torn down. That happens
            // during the test's clock step, where the caller's value is 1, so reading 2 shows that
            // the task's own context is still in force.
            Reader reader{local, seenInDestructor};
            auto wait = [&]() -> Task<void> { co_await Delay(5.0, cts.Token()); };
            auto waited = wait();
            auto awaited = AwaitIn(passing, waited);
            co_await awaited;
        };
        auto task = body(pass);
        EXPECT_EQ(local.Value(), 1);
        cts.Cancel();
        // The cancelled delay ends on a frame, so one step follows the cancel before the task is
        // checked.
        clock.StepFrame();
        ASSERT_TRUE(task.IsCanceled());
        EXPECT_EQ(seenInDestructor, (std::vector<int>{2}));
        EXPECT_EQ(local.Value(), 1);
    }
}


// How the wait a watcher holds ends, and how the watcher awaits it.
enum class WaitEnd { PassedCancel, ThrownCancel, Normal };
enum class AwaitBy { Settled, Catch, PassCancel };

// A delay that ends as the test asks once its token fires (the shape of the time service's
// delay: a cancellation read from a settled wait, then passed on or thrown).
Task<void> EndingWait(double seconds, CancellationToken token, WaitEnd end) {
    // Null means that the time ran out; otherwise this holds the cancellation, which has been
    // returned and not thrown.
    std::exception_ptr ended = co_await SettledDelay(seconds, DelayType::Scaled, token);
    if (!ended) co_return;
    if (end == WaitEnd::ThrownCancel) std::rethrow_exception(ended);
    // With WaitEnd::Normal neither branch is taken, so the wait succeeds although its token was
    // cancelled.
    if (end == WaitEnd::PassedCancel) {
        // PassCancel works on a task, so the exception is wrapped in a finished one to end this
        // coroutine without throwing.
        auto cancelled = Task<void>::FromException(ended);
        co_await PassCancel(cancelled);
    }
}

// The shape coroutine loops avoid (the wait a local of the loop body itself, co_returns after it
// in the same body, the loop going round while the waits end in time): the tasks' bookkeeping
// holds in it however the wait ends and however it is awaited.
Task<void> Watch(CancellationTokenSource& source, WaitEnd end, AwaitBy by, int stopAfter, std::vector<std::string>& trace) {
    const CancellationToken token = source.Token();
    int rounds = 0;
    // The only check that stops the loop when a cancelled wait ends as Normal: the round counts as
    // in time, and the watcher leaves here on the way to the next one.
    while (!token.IsCancellationRequested()) {
        // Declared first in the body, so it is destroyed last, and "round N" follows whatever the
        // round itself wrote before leaving.
        Guard guard(trace, "round " + std::to_string(rounds));
        auto wait = EndingWait(1.0, token, end);
        bool timeUp = false;
        if (by == AwaitBy::Settled) {
            co_await Settled(wait);
            timeUp = wait.IsCompletedSuccessfully();
        } else if (by == AwaitBy::Catch) {
            try {
                co_await wait;
                timeUp = true;
            } catch (const OperationCanceledException&) {
                trace.push_back("caught");
            }
        } else {
            // A cancelled wait ends the watcher on this line, so the next statement runs only
            // after a wait that ended in time.
            co_await PassCancel(wait);
            timeUp = true;
        }
        if (!timeUp) {
            trace.push_back("not in time");
            co_return;
        }
        // The count is raised before it is compared and so is at least 1; a stopAfter of 0 never
        // matches and leaves the loop to the token.
        if (++rounds == stopAfter) {
            trace.push_back("enough");
            co_return;
        }
    }
}

TEST_F(LoopTest, AWatcherHoldingItsWaitInTheLoopBodyEndsCleanlyHoweverTheWaitEnds) {
    struct Case {
        const char* name;
        WaitEnd end;
        AwaitBy by;
        TaskStatus status;
        std::vector<std::string> tail;  // the trace after the two rounds that ended in time
    };
    const std::vector<std::string> settled = {"not in time", "round 2"};
    const std::vector<std::string> caught = {"caught", "not in time", "round 2"};
    const std::vector<Case> cases = {
        {"settled, passed cancel", WaitEnd::PassedCancel, AwaitBy::Settled, TaskStatus::Succeeded, settled},
        {"settled, thrown cancel", WaitEnd::ThrownCancel, AwaitBy::Settled, TaskStatus::Succeeded, settled},
        {"caught, passed cancel", WaitEnd::PassedCancel, AwaitBy::Catch, TaskStatus::Succeeded, caught},
        {"caught, thrown cancel", WaitEnd::ThrownCancel, AwaitBy::Catch, TaskStatus::Succeeded, caught},
        // Passed on either way: the watcher's locals go without an unwinding.
        {"passing, passed cancel", WaitEnd::PassedCancel, AwaitBy::PassCancel, TaskStatus::Canceled, {"round 2"}},
        {"passing, thrown cancel", WaitEnd::ThrownCancel, AwaitBy::PassCancel, TaskStatus::Canceled, {"round 2"}},
        // A wait that ends in time although cancelled: the loop's own check ends the watch.
        {"settled, ends normally", WaitEnd::Normal, AwaitBy::Settled, TaskStatus::Succeeded, {"round 2"}},
        {"caught, ends normally", WaitEnd::Normal, AwaitBy::Catch, TaskStatus::Succeeded, {"round 2"}},
        {"passing, ends normally", WaitEnd::Normal, AwaitBy::PassCancel, TaskStatus::Succeeded, {"round 2"}},
    };
    for (const Case& test : cases) {
        for (const bool stopByRounds : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (stopByRounds ? ", stops after rounds" : ", cancelled"));
            std::vector<std::string> trace;
            CancellationTokenSource cts;
            auto watcher = Watch(cts, test.end, test.by, stopByRounds ? 3 : 0, trace);
            clock.AdvanceSeconds(2.5);  // two waits end in time, the third is under way
            EXPECT_EQ(trace, (std::vector<std::string>{"round 0", "round 1"}));
            if (stopByRounds) {
                // Brings the total to 3.5 seconds. The third one-second wait ends on the way, and
                // with stopAfter at 3 the watcher finishes there.
                clock.AdvanceSeconds(1.0);
                ASSERT_TRUE(watcher.IsCompletedSuccessfully());
                EXPECT_EQ(trace, (std::vector<std::string>{"round 0", "round 1", "enough", "round 2"}));
                continue;
            }
            ASSERT_FALSE(watcher.IsCompleted());
            cts.Cancel();
            clock.StepFrame();
            ASSERT_EQ(watcher.Status(), test.status);
            std::vector<std::string> expected = {"round 0", "round 1"};
            expected.insert(expected.end(), test.tail.begin(), test.tail.end());
            EXPECT_EQ(trace, expected);
            (void)watcher.Exception();
        }
    }
}

// A watcher as a member coroutine in the form coroutine loops keep (the wait and its await in a
// block of their own): the wait made through an interface from a token held in the frame, members
// read at the loop's head.
class WaitMaker {
public:
    virtual ~WaitMaker() = default;
    virtual Task<void> Wait(float seconds, CancellationToken token) = 0;
};

class DelayMaker final : public WaitMaker {
public:
    Task<void> Wait(float seconds, CancellationToken token) override {
        std::exception_ptr ended = co_await SettledDelay(seconds, DelayType::Scaled, token);
        if (ended) {
            auto cancelled = Task<void>::FromException(ended);
            co_await PassCancel(cancelled);
        }
    }
};

class StepWatcher {
public:
    // The maker is kept by reference and must outlive the watcher. The watcher in turn must
    // outlive the task from Watch, whose frame goes on using its members.
    explicit StepWatcher(WaitMaker& maker) : maker_(maker) {}
    CancellationToken Lifetime() const { return lifetime_.Token(); }
    void End() { lifetime_.Cancel(); }

    Task<void> Watch(int stopAfter) {
        const CancellationToken ct = Lifetime();
        const float limit = 1.0f;
        while (!ct.IsCancellationRequested() && !ended_) {
            // Read before the wait, so the comparison below uses the count at the round's start:
            // with stopAfter 4, the round that saw 3 is the last.
            const int seen = progress_;
            bool timeUp = false;
            {
                // The inner block destroys the wait before a co_return or the next round is
                // reached; only `timeUp` is carried out of it.
                auto wait = maker_.Wait(limit, ct);
                co_await Settled(wait);
                timeUp = wait.IsCompletedSuccessfully();
            }
            if (!timeUp) co_return;
            // Members and token may have changed while this coroutine was suspended, so both are
            // read again before the round is counted.
            if (ended_ || ct.IsCancellationRequested()) co_return;
            ++progress_;
            if (seen + 1 == stopAfter) {
                // Stays set, so a further Watch on the same object would return without waiting.
                ended_ = true;
                co_return;
            }
        }
    }

    int progress_ = 0;
    bool ended_ = false;

private:
    WaitMaker& maker_;
    CancellationTokenSource lifetime_;
};

TEST_F(LoopTest, AMemberWatcherGoesRoundWithItsWaitInTheLoopBody) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "stops after rounds");
        DelayMaker maker;
        StepWatcher watcher(maker);
        auto task = watcher.Watch(4);
        clock.AdvanceSeconds(2.5);
        // One-second rounds end at about 1 and 2 seconds; at 2.5 the third is still waiting.
        EXPECT_EQ(watcher.progress_, 2);
        if (cancel) {
            watcher.End();
            clock.StepFrame();
        } else {
            clock.AdvanceSeconds(2.0);
        }
        // Also holds after a cancel: Settled keeps the cancellation from travelling on, and the
        // watcher leaves by an ordinary co_return.
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        // The cancelled third round is not counted, which leaves 2. Without a cancel, 4.5 seconds
        // in total are enough for the fourth round.
        EXPECT_EQ(watcher.progress_, cancel ? 2 : 4);
    }
}

}  // namespace
}  // namespace cb::platform::async::test
