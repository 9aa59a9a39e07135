/*
 * Checks how coroutine tasks finish, fail, get cancelled and are let go. A task starts running
 * inside the call that creates it, so work that never waits is complete when the call returns, and
 * only work that waits needs the loop fixture, whose clock is stepped by hand. The small
 * coroutines at the top supply the outcomes: a value, an early or late exception, a cancellation.
 * Log captures show which endings reach the error log and which stay silent.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "LoopFixture.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"

namespace cb::platform::async::test {
namespace {

Task<int> Add(int a, int b) { co_return a + b; }

// Suspends once per frame. With zero frames the loop body never runs and the task completes inside
// the call.
Task<int> AfterFrames(int frames, int value) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return value;
}

Task<void> Fail(std::string message) {
    throw std::runtime_error(message);
    // Never reached, but the keyword makes this function a coroutine. Without it the throw would
    // leave the call itself and there would be no task to carry the failure.
    co_return;
}

Task<int> FailAfterFrame() {
    co_await NextFrame();
    throw std::out_of_range("late failure");
}

// Nothing here catches what Delay throws on cancellation, so it leaves the body and the task ends
// as cancelled, not as faulted.
Task<void> WaitThenCancelled(CancellationToken token) { co_await Delay(10.0, token); }

using TaskLoopTest = LoopTest;

TEST(TaskTest, SynchronousChainCompletesInsideTheCall) {
    std::vector<std::string> trace;
    auto inner = [&]() -> Task<int> {
        trace.push_back("inner");
        // co_await binds tighter than the multiplication, so this is (2 + 3) * 2 = 10. The outer
        // coroutine then adds 1, which gives the 11 expected below.
        co_return co_await Add(2, 3) * 2;
    };
    auto outer = [&]() -> Task<int> {
        trace.push_back("outer-begin");
        const int value = co_await inner();
        trace.push_back("outer-end");
        co_return value + 1;
    };
    auto task = outer();
    // No scheduler is needed: nothing waited.
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 11);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer-begin", "inner", "outer-end"}));
}

TEST(TaskTest, FromResultAndCompletedTaskAreReadyWithoutACoroutine) {
    auto task = Task<std::string>::FromResult("ready");
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), "ready");
    auto done = Task<void>::CompletedTask();
    EXPECT_TRUE(done.IsCompletedSuccessfully());
    // Awaiting the moved task takes the string out of it, so the original task is not used again
    // after this line.
    auto user = [&]() -> Task<std::string> { co_return co_await std::move(task) + "!"; };
    auto result = user();
    EXPECT_EQ(result.Result(), "ready!");
}

TEST(TaskTest, EmptyTaskIsACallerFault) {
    Task<int> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW(empty.Result(), std::logic_error);
    // Here the logic_error is thrown inside the coroutine, so it is stored in the new task. The
    // direct Result call above throws straight at its caller instead.
    auto user = [&]() -> Task<void> { co_await empty; };
    auto task = user();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::logic_error);
}

TEST(TaskTest, ExceptionPropagatesThroughAwaitChain) {
    auto middle = []() -> Task<int> {
        // The stored exception is thrown again at this await. Nothing catches it here, so it moves
        // on into this task and comes out at the await in the outer coroutine.
        co_await Fail("deep");
        co_return 1;
    };
    auto top = [&]() -> Task<std::string> {
        try {
            co_await middle();
        } catch (const std::runtime_error& e) {
            co_return std::string("caught ") + e.what();
        }
        co_return "not caught";
    };
    auto task = top();
    EXPECT_EQ(task.Result(), "caught deep");
}

TEST_F(TaskLoopTest, ExceptionAfterSuspensionReachesTheAwaiter) {
    auto top = []() -> Task<std::string> {
        try {
            co_await FailAfterFrame();
        } catch (const std::out_of_range& e) {
            co_return e.what();
        }
        co_return "none";
    };
    auto task = top();
    EXPECT_FALSE(task.IsCompleted());
    // One step is enough for both coroutines: the inner one resumes and throws, and its awaiter
    // runs to its end in the same step.
    clock.StepFrame();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), "late failure");
}

TEST_F(TaskLoopTest, FaultedTaskRethrowsFromResultAndStatus) {
    auto task = FailAfterFrame();
    clock.StepFrame();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(TaskStatusName(task.Status()), "Faulted");
    EXPECT_THROW(task.Result(), std::out_of_range);
    // Result has already rethrown the exception by now, and the task still holds it.
    EXPECT_NE(task.Exception(), nullptr);
}

TEST_F(TaskLoopTest, CancelledTaskEndsQuietly) {
    log::LogCapture capture;
    // The source stays cancelled after Cancel, so the two later tasks start with a token that is
    // already cancelled.
    CancellationTokenSource source;
    {
        auto task = WaitThenCancelled(source.Token());
        source.Cancel();
        clock.StepFrame();
        EXPECT_TRUE(task.IsCanceled());
        EXPECT_THROW(task.Result(), OperationCanceledException);
    }
    // Dropped unobserved and forgotten cancelled tasks log nothing.
    WaitThenCancelled(source.Token()).Forget();
    { auto dropped = WaitThenCancelled(source.Token()); }
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(TaskLoopTest, UnobservedFailureIsLoggedOnceWhenDropped) {
    log::LogCapture capture;
    { auto task = Fail("nobody looked"); }
    EXPECT_EQ(capture.Count(log::Level::Error, "[Task] Unobserved failure: std::runtime_error: nobody looked"), 1);
    capture.Clear();
    {
        auto task = Fail("looked at");
        // Reading Result counts as observing the failure, so dropping the task at the end of this
        // scope logs nothing, unlike the one above.
        EXPECT_THROW(task.Result(), std::runtime_error);
    }
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(TaskLoopTest, DroppedPendingTaskRunsOnAndForgottenFailureIsLogged) {
    log::LogCapture capture;
    int finished = 0;
    // The captured references live in the lambda object, not in the coroutine. The lambda must
    // therefore stay alive until the step below has resumed the dropped task.
    auto work = [&]() -> Task<void> {
        co_await NextFrame();
        ++finished;
    };
    { auto dropped = work(); }
    FailAfterFrame().Forget();
    EXPECT_EQ(finished, 0);
    clock.StepFrame();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "[Task] Unobserved failure: std::out_of_range: late failure"), 1);
}

TEST_F(TaskLoopTest, ForgetHandsEveryFailureToItsHandler) {
    log::LogCapture capture;
    std::vector<std::string> seen;
    auto handler = [&](std::exception_ptr failure) {
        seen.push_back(IsCancellation(failure) ? "cancel" : DescribeException(failure));
    };
    CancellationTokenSource source;
    Fail("now").Forget(handler);           // already failed: handled inside the call
    FailAfterFrame().Forget(handler);      // fails later
    WaitThenCancelled(source.Token()).Forget(handler);
    AfterFrames(1, 5).Forget(handler);     // succeeds: handler not called
    EXPECT_EQ(seen, (std::vector<std::string>{"std::runtime_error: now"}));
    // Cancelling does not call the handler on the spot. The waiting task ends during the next
    // step, after the frame waiter has failed, hence the order of the last two entries.
    source.Cancel();
    clock.StepFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"std::runtime_error: now", "std::out_of_range: late failure", "cancel"}));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(TaskLoopTest, AThrowingFailureHandlerIsLogged) {
    log::LogCapture capture;
    // The task has already failed, so the handler runs inside Forget. Its own exception must end
    // up in the log and not escape to the caller.
    Fail("x").Forget([](std::exception_ptr) { throw std::runtime_error("handler broke"); });
    EXPECT_EQ(capture.Count(log::Level::Error, "[Task] A failure handler failed: std::runtime_error: handler broke"), 1);
}

TEST_F(TaskLoopTest, SecondConcurrentAwaiterIsRefused) {
    auto shared = AfterFrames(1, 3);
    auto first = [&]() -> Task<int> { co_return co_await shared; };
    auto second = [&]() -> Task<int> { co_return co_await shared; };
    auto a = first();
    // The first coroutine is already waiting on the shared task, which takes one waiter at a time.
    // The refusal is thrown inside the second coroutine and faults only that one; the first still
    // gets its 3.
    auto b = second();
    EXPECT_TRUE(b.IsFaulted());
    EXPECT_THROW(b.Result(), std::logic_error);
    clock.StepFrame();
    EXPECT_EQ(a.Result(), 3);
    // After completion the lvalue task can be awaited again and gives the same result.
    auto third = [&]() -> Task<int> { co_return co_await shared; };
    EXPECT_EQ(third().Result(), 3);
}

TEST_F(TaskLoopTest, MoveOnlyResultsAreMovedOutOfTemporaries) {
    auto make = []() -> Task<std::unique_ptr<int>> {
        co_await NextFrame();
        co_return std::make_unique<int>(7);
    };
    auto user = [&]() -> Task<int> {
        // A unique_ptr cannot be copied, so this compiles only because awaiting a temporary task
        // moves the result out.
        std::unique_ptr<int> value = co_await make();
        co_return *value;
    };
    auto task = user();
    clock.StepFrame();
    EXPECT_EQ(task.Result(), 7);
}

TEST(TaskTest, FromExceptionAndFromCanceled) {
    auto faulted = Task<int>::FromException(std::make_exception_ptr(std::runtime_error("f")));
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_THROW(faulted.Result(), std::runtime_error);
    auto canceled = Task<void>::FromCanceled();
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_THROW(canceled.Result(), OperationCanceledException);
    // A null exception is refused by the call itself; no faulted task is returned.
    EXPECT_THROW((void)Task<int>::FromException(nullptr), std::invalid_argument);
}

TEST(TaskTest, StatusNamesRoundTrip) {
    for (auto status : {TaskStatus::Pending, TaskStatus::Succeeded, TaskStatus::Faulted, TaskStatus::Canceled}) {
        EXPECT_EQ(TaskStatusFromName(TaskStatusName(status)), status);
    }
    // Names are matched by exact case: "Faulted" is known, "faulted" is not.
    EXPECT_FALSE(TaskStatusFromName("faulted").has_value());
}

TEST(TaskTest, WaitingWithoutABoundSchedulerIsACallerFault) {
    // Guards the precondition: a scheduler left bound by another test would let the wait below
    // succeed in suspending.
    ASSERT_EQ(Scheduler::Current(), nullptr);
    auto task = AfterFrames(1, 1);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::logic_error);
}

}  // namespace
}  // namespace cb::platform::async::test
