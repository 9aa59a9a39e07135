/*
 * Checks how several tasks are joined, either by waiting for all of them or for the first to
 * finish. The helper coroutines end in a value, a failure or a cancellation after a given delay,
 * so delays decide the finishing order while positions in the vector decide result order and
 * index. Tests hand the vector over by move and then drive the fixture's clock by a fixed step, to
 * the next due timer, or until nothing is left to run.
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

using WhenTest = LoopTest;

Task<int> ValueAfter(double seconds, int value) {
    co_await Delay(seconds);
    co_return value;
}

Task<int> FailAfter(double seconds, std::string message) {
    co_await Delay(seconds);
    throw std::runtime_error(message);
}

Task<int> CancelledAfter(double seconds) {
    co_await Delay(seconds);
    // Throwing this type by hand is enough to end the task as cancelled; no token is involved.
    throw OperationCanceledException();
}

TEST_F(WhenTest, WhenAllKeepsTaskOrderNotFinishOrder) {
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(3.0, 1));
    tasks.push_back(ValueAfter(1.0, 2));
    tasks.push_back(Task<int>::FromResult(3));
    auto all = WhenAll(std::move(tasks));
    // At 1.5 s the second task is done (1.0 s) but the first is not (3.0 s), so the joined task
    // must still be pending.
    clock.Step(1.5);
    EXPECT_FALSE(all.IsCompleted());
    clock.RunUntilIdle();
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));
}

TEST_F(WhenTest, WhenAllOfCompletedTasksNeedsNoFrame) {
    auto all = WhenAll(Task<int>::FromResult(1), Task<int>::FromResult(2));
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));
    auto none = WhenAll(std::vector<Task<void>>{});
    EXPECT_TRUE(none.IsCompletedSuccessfully());
}

TEST_F(WhenTest, WhenAllWaitsForEveryTaskThenGivesTheFirstFaultInTaskOrder) {
    bool slowFinished = false;
    auto slowBody = [&]() -> Task<int> {
        co_await Delay(5.0);
        slowFinished = true;
        co_return 0;
    };
    std::vector<Task<int>> tasks;
    // The endings come at 0.5 s (cancelled), 1.0 s ("third"), 2.0 s ("second") and 5.0 s (value).
    // A fault outranks a cancellation even at index 0, and among faults the lower index wins, so
    // "second" is reported although "third" failed earlier.
    tasks.push_back(CancelledAfter(0.5));
    tasks.push_back(FailAfter(2.0, "second"));
    tasks.push_back(FailAfter(1.0, "third"));
    tasks.push_back(slowBody());
    auto all = WhenAll(std::move(tasks));
    clock.Step(2.5);
    EXPECT_FALSE(all.IsCompleted()) << "still waits for the slow one";
    clock.RunUntilIdle();
    EXPECT_TRUE(slowFinished);
    ASSERT_TRUE(all.IsFaulted());
    try {
        all.Result();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "second");
    }
}

TEST_F(WhenTest, WhenAllWithOnlyCancellationsIsCancelled) {
    std::vector<Task<void>> tasks;
    // Awaiting inside a Task<void> drops the int type while the cancellation passes through
    // unchanged.
    auto body = [](double s) -> Task<void> { co_await CancelledAfter(s); };
    tasks.push_back(body(1.0));
    tasks.push_back(Task<void>::CompletedTask());
    auto all = WhenAll(std::move(tasks));
    clock.RunUntilIdle();
    EXPECT_TRUE(all.IsCanceled());
}

TEST_F(WhenTest, WhenAnyGivesTheFirstToFinishAndLeavesTheOthersRunning) {
    log::LogCapture capture;
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(3.0, 30));
    tasks.push_back(ValueAfter(1.0, 10));
    tasks.push_back(FailAfter(2.0, "loser fails later"));
    auto any = WhenAny(std::move(tasks));
    // Moves only as far as the 1.0 s timer, so the tasks due at 2.0 s and 3.0 s are still waiting.
    clock.JumpToNextDue();
    ASSERT_TRUE(any.IsCompletedSuccessfully());
    EXPECT_EQ(any.Result().Index, 1u);
    EXPECT_EQ(any.Result().Result, 10);
    EXPECT_TRUE(loop.Scheduler().HasTimers());
    clock.RunUntilIdle();
    // The joined task already has its winner, so nobody receives this later failure and it is
    // logged like that of a dropped task.
    EXPECT_EQ(capture.Count(log::Level::Error, "[Task] Unobserved failure: std::runtime_error: loser fails later"), 1);
}

TEST_F(WhenTest, WhenAnyPrefersTheLowestAlreadyCompletedTask) {
    std::vector<Task<void>> tasks;
    auto wait = []() -> Task<void> { co_await NextFrame(); };
    tasks.push_back(wait());
    tasks.push_back(Task<void>::CompletedTask());
    tasks.push_back(Task<void>::CompletedTask());
    auto any = WhenAny(std::move(tasks));
    // Index 0 is still waiting for a frame; 1 and 2 are both complete, and the lower one is
    // chosen.
    EXPECT_EQ(any.Result(), 1u);
}

TEST_F(WhenTest, WhenAnyRethrowsTheWinnersFailure) {
    std::vector<Task<int>> tasks;
    tasks.push_back(ValueAfter(2.0, 1));
    tasks.push_back(FailAfter(1.0, "winner failed"));
    auto any = WhenAny(std::move(tasks));
    clock.JumpToNextDue();
    EXPECT_TRUE(any.IsFaulted());
    EXPECT_THROW(any.Result(), std::runtime_error);
    // With no tasks there can be no winner. The error is held in the returned task and appears at
    // Result.
    auto empty = WhenAny(std::vector<Task<int>>{});
    EXPECT_THROW(empty.Result(), std::invalid_argument);
}

}  // namespace
}  // namespace cb::platform::async::test
