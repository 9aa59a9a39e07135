/*
 * Tests a first-in, first-out store of jobs and the job type that wraps an asynchronous function.
 * Jobs write their names to a journal when they run, so the journal shows both the order and
 * whether anything ran at all. The serializer only stores and hands out jobs; running them one
 * after another is up to whoever pops them, which the last test shows with a small runner
 * coroutine on a virtual clock.
 */
#include "core/jobs/JobSerializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/jobs/AsyncJob.h"
#include "platform/async/Async.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::core {
namespace {

using platform::async::CancellationToken;
using platform::async::Task;

// The name is captured by value because the job runs long after this call returns; the journal is
// captured by reference and must outlive the job.
std::unique_ptr<IJob> Recording(std::vector<std::string>& journal, std::string name) {
    return std::make_unique<AsyncJob>([&journal, name](CancellationToken) -> Task<void> {
        journal.push_back(name);
        co_return;
    });
}

TEST(JobSerializer, PopsInPushOrderAndGivesNoneWhenEmpty) {
    std::vector<std::string> journal;
    JobSerializer serializer;
    serializer.Push(Recording(journal, "A"));
    serializer.Push(Recording(journal, "B"));
    EXPECT_EQ(serializer.Count(), 2);
    auto first = serializer.Pop();
    EXPECT_EQ(serializer.Count(), 1);
    auto second = serializer.Pop();
    EXPECT_EQ(serializer.Count(), 0);
    // An empty serializer answers with a null pointer rather than throwing, which is what lets a
    // runner use Pop as its loop condition.
    EXPECT_EQ(serializer.Pop(), nullptr);
    EXPECT_TRUE(journal.empty());  // the serializer never runs a job
    first->ExecuteAsync({}).Result();
    second->ExecuteAsync({}).Result();
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B"}));
}

// Pushes and pops interleaved so that the front walks round the ring several times and the ring
// grows while its front is not at the start: the order must survive both.
TEST(JobSerializer, KeepsPushOrderAcrossWrapsAndGrowth) {
    std::vector<std::string> journal;
    JobSerializer serializer;
    std::vector<std::string> expected;
    int next = 0;
    auto push = [&](int n) {
        for (int i = 0; i < n; ++i) serializer.Push(Recording(journal, std::to_string(next++)));
    };
    auto pop = [&](int n) {
        // Pop's result is used without a null check, so this helper may only be asked for as many
        // jobs as are stored.
        for (int i = 0; i < n; ++i) serializer.Pop()->ExecuteAsync({}).Result();
    };
    for (int round = 0; round < 5; ++round) {  // steady state: wraps without growing
        push(10);
        pop(10);
    }
    push(12);
    pop(7);
    push(40);  // grows with the front in the middle of the ring
    // Twelve pushed less seven popped leaves 5, and 40 more make 45.
    EXPECT_EQ(serializer.Count(), 45);
    pop(45);
    EXPECT_EQ(serializer.Pop(), nullptr);
    // By now 50 + 12 + 40 = 102 jobs have been pushed and run, so the journal must read 0 to 101
    // without a gap or a swap.
    for (int i = 0; i < next; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(journal, expected);
    // Clearing must leave the ring usable: the three jobs pushed next are 102 to 104, and 104 has
    // to be the last entry.
    serializer.Clear();
    push(3);
    pop(3);
    EXPECT_EQ(journal.back(), std::to_string(next - 1));
}

TEST(JobSerializer, ClearDropsJobsWithoutRunningThem) {
    std::vector<std::string> journal;
    JobSerializer serializer;
    for (const char* name : {"A", "B", "C"}) serializer.Push(Recording(journal, name));
    serializer.Clear();
    EXPECT_EQ(serializer.Count(), 0);
    EXPECT_EQ(serializer.Pop(), nullptr);
    EXPECT_TRUE(journal.empty());
}

TEST(JobSerializer, MissingJobsAndFunctionsAreCallerFaults) {
    JobSerializer serializer;
    // The null job is refused before anything is stored, so the count stays at zero.
    EXPECT_THROW(serializer.Push(nullptr), std::invalid_argument);
    EXPECT_EQ(serializer.Count(), 0);
    EXPECT_THROW(AsyncJob(AsyncJob::Function{}), std::invalid_argument);
}

TEST(AsyncJob, PassesItsTokenThroughAndItsTaskBackUnchanged) {
    platform::async::CancellationTokenSource source;
    CancellationToken seen;
    // The unreachable co_return is what makes this lambda a coroutine. Without it the exception
    // would leave the call directly instead of being stored in the task, and the faulted state
    // could not be checked.
    AsyncJob job([&](CancellationToken ct) -> Task<void> {
        seen = ct;
        throw std::runtime_error("job failed");
        co_return;
    });
    Task<void> task = job.ExecuteAsync(source.Token());
    EXPECT_TRUE(seen == source.Token());
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);

    AsyncJob cancelled([](CancellationToken ct) -> Task<void> {
        co_await platform::async::Delay(1.0, ct);
    });
    // Cancelling before the job starts means the delay ends as cancelled at once, so no frame loop
    // is needed here.
    source.Cancel();
    Task<void> second = cancelled.ExecuteAsync(source.Token());
    EXPECT_TRUE(second.IsCanceled());
    (void)second.Exception();
}

// The way its owner uses it: one runner pops and awaits job after job, so jobs pushed while
// one runs wait for it, and none overlap.
TEST(JobSerializer, AOneRunnerLoopRunsTimedJobsStrictlyInTurn) {
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    JobSerializer serializer;
    std::vector<std::string> journal;
    int running = 0;
    int maxRunning = 0;
    auto timed = [&](std::string name, double seconds) {
        // The captures live in the closure held by the job, not in the coroutine frame, so a job
        // must stay alive until its task has finished. The runner below ensures this: its job
        // variable lasts until the await is over.
        return std::make_unique<AsyncJob>([&, name, seconds](CancellationToken ct) -> Task<void> {
            // The counter goes up before the comparison, so two overlapping jobs would leave a
            // maximum of 2.
            maxRunning = std::max(maxRunning, ++running);
            journal.push_back(name + "+");
            co_await platform::async::Delay(seconds, ct);
            journal.push_back(name + "-");
            --running;
        });
    };
    bool runnerActive = false;
    auto runner = [&]() -> Task<void> {
        runnerActive = true;
        while (auto job = serializer.Pop()) co_await job->ExecuteAsync({});
        runnerActive = false;
    };
    serializer.Push(timed("A", 0.5));
    serializer.Push(timed("B", 0.1));
    Task<void> run = runner();
    // At 0.2 s job A still has 0.3 s to go, so C lands behind B, which is already waiting.
    clock.AdvanceSeconds(0.2);
    serializer.Push(timed("C", 0.1));  // pushed while A runs
    EXPECT_TRUE(runnerActive);
    clock.RunUntilIdle();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(journal, (std::vector<std::string>{"A+", "A-", "B+", "B-", "C+", "C-"}));
    EXPECT_EQ(maxRunning, 1);
    // Run in turn, the delays add up to 0.5 + 0.1 + 0.1 = 0.7 s, plus some rounding to whole
    // frames.
    EXPECT_LT(loop.Time().Time, 1.0);
}

}  // namespace
}  // namespace cb::core
