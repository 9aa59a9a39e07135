#include "battle/queue/GameBattleHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::battle {
namespace {

using platform::async::CancellationToken;
using platform::async::CompletionSource;
using platform::async::Task;
using Journal = std::vector<std::string>;

// A job that writes its start and end into the journal; with a gate it waits for the gate.
domain::IBattleQueue::Job Recorded(Journal& journal, std::string name, CompletionSource<void>* gate = nullptr) {
    return [&journal, name, gate](CancellationToken) -> Task<void> {
        journal.push_back(name + "+");
        if (gate) {
            Task<void> wait = gate->Task();
            co_await wait;
        }
        journal.push_back(name + "-");
    };
}

// The detached form of Recorded: the coroutine takes what it needs by value, so its task keeps
// nothing of the job; hold is kept by the job alone, to see how long the queue keeps the job.
Task<void> RecordedTask(Journal* journal, std::string name, CompletionSource<void>* gate) {
    journal->push_back(name + "+");
    if (gate) {
        Task<void> wait = gate->Task();
        co_await wait;
    }
    journal->push_back(name + "-");
}

domain::IBattleQueue::Job Detached(Journal& journal, const char* name, CompletionSource<void>* gate = nullptr,
                                   std::shared_ptr<int> hold = {}) {
    return [&journal, name, gate, hold](const CancellationToken&) { return RecordedTask(&journal, name, gate); };
}

TEST(GameBattleHandler, AJobPushedIntoAnIdleQueueRunsAtOnceAndIsNoLongerQueued) {
    GameBattleHandler handler;
    Journal journal;
    CompletionSource<void> gate;
    int completes = 0;
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    handler.PushExecute(Recorded(journal, "A", &gate));
    EXPECT_EQ(journal, (Journal{"A+"}));
    EXPECT_EQ(handler.JobCount(), 0);
    EXPECT_TRUE(handler.IsExecuting());
    EXPECT_EQ(completes, 0);
    gate.TrySetResult();
    EXPECT_EQ(journal, (Journal{"A+", "A-"}));
    EXPECT_FALSE(handler.IsExecuting());
    EXPECT_EQ(completes, 1);
}

TEST(GameBattleHandler, JobsRunOneAfterAnotherInPushOrderAndCompleteOnce) {
    GameBattleHandler handler;
    Journal journal;
    CompletionSource<void> first, second;
    int completes = 0;
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    handler.PushExecute(Recorded(journal, "A", &first));
    handler.PushExecute(Recorded(journal, "B", &second));
    handler.PushExecute(Recorded(journal, "C"));
    handler.PushExecute(nullptr);  // ignored
    EXPECT_EQ(journal, (Journal{"A+"}));
    EXPECT_EQ(handler.JobCount(), 2);
    first.TrySetResult();
    EXPECT_EQ(journal, (Journal{"A+", "A-", "B+"}));
    EXPECT_EQ(completes, 0);
    second.TrySetResult();
    EXPECT_EQ(journal, (Journal{"A+", "A-", "B+", "B-", "C+", "C-"}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(handler.IsExecuting());
}

TEST(GameBattleHandler, AJobPushedByARunningJobRunsAfterItInTheSameDrain) {
    GameBattleHandler handler;
    Journal journal;
    CompletionSource<void> gate;
    int completes = 0;
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    handler.PushExecute([&](CancellationToken) -> Task<void> {
        journal.push_back("A+");
        handler.PushExecute(Recorded(journal, "inner"));
        Task<void> wait = gate.Task();
        co_await wait;
        journal.push_back("A-");
    });
    handler.PushExecute(Recorded(journal, "B"));
    EXPECT_EQ(journal, (Journal{"A+"}));
    gate.TrySetResult();
    EXPECT_EQ(journal, (Journal{"A+", "A-", "inner+", "inner-", "B+", "B-"}));
    EXPECT_EQ(completes, 1);

    // Without any wait, a job that pushes sees its job run after it returns, not inside it.
    journal.clear();
    handler.PushExecute([&](CancellationToken) -> Task<void> {
        journal.push_back("sync+");
        handler.PushExecute(Recorded(journal, "next"));
        journal.push_back("sync-");
        return Task<void>::CompletedTask();
    });
    EXPECT_EQ(journal, (Journal{"sync+", "sync-", "next+", "next-"}));
    EXPECT_EQ(completes, 2);
}

TEST(GameBattleHandler, AFailingJobIsLoggedAndTheNextStillRuns) {
    log::LogCapture capture;
    GameBattleHandler handler;
    Journal journal;
    CompletionSource<void> gate;
    int completes = 0;
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    handler.PushExecute(Recorded(journal, "A", &gate));
    handler.PushExecute([](CancellationToken) -> Task<void> {
        throw std::runtime_error("broken behaviour");
        co_return;
    });
    // A function that throws before it makes a task fails the same way.
    handler.PushExecute([](CancellationToken) -> Task<void> { throw std::runtime_error("no task at all"); });
    handler.PushExecute(Recorded(journal, "B"));
    gate.TrySetResult();
    EXPECT_EQ(journal, (Journal{"A+", "A-", "B+", "B-"}));
    EXPECT_EQ(capture.Count(log::Level::Error, "[BattleHandler]"), 2);
    EXPECT_TRUE(capture.Contains("broken behaviour"));
    EXPECT_TRUE(capture.Contains("no task at all"));
    EXPECT_EQ(completes, 1);
}

TEST(GameBattleHandler, AJobEndingCancelledStopsTheDrainQuietlyAndTheRestWaitsForTheNextPush) {
    log::LogCapture capture;
    GameBattleHandler handler;
    Journal journal;
    platform::async::CancellationTokenSource other;  // not the battle token
    CompletionSource<void> gate;
    int completes = 0;
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    handler.PushExecute([&](CancellationToken) -> Task<void> {
        Task<void> wait = gate.Task();
        co_await wait;
        throw platform::async::OperationCanceledException(other.Token());
    });
    handler.PushExecute(Recorded(journal, "B"));
    gate.TrySetResult();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(handler.JobCount(), 1);
    EXPECT_FALSE(handler.IsExecuting());
    EXPECT_EQ(completes, 1);  // raised: the battle token itself is not cancelled
    EXPECT_EQ(capture.Count(log::Level::Error), 0);
    handler.PushExecute(Recorded(journal, "C"));
    EXPECT_EQ(journal, (Journal{"B+", "B-", "C+", "C-"}));
    EXPECT_EQ(completes, 2);
}

// A job that ends inside its call, pushed into an idle queue, ends its drain by how it ended;
// the job it pushed meanwhile runs in the same drain, or after a cancellation waits for the
// next push and runs before what that push brings.
TEST(GameBattleHandler, AJobEndingWithoutAWaitEndsItsDrainByHowItEnded) {
    struct Case {
        const char* name;
        std::function<Task<void>()> end;
        bool cancelled;
        int errors;
    };
    platform::async::CancellationTokenSource other;  // not the battle token
    const Case cases[] = {
        {"succeeded", [] { return Task<void>::CompletedTask(); }, false, 0},
        {"failed task", [] { return Task<void>::FromException(std::make_exception_ptr(std::runtime_error("bad"))); }, false, 1},
        {"threw", []() -> Task<void> { throw std::runtime_error("bad"); }, false, 1},
        {"cancelled", [&] { return Task<void>::FromCanceled(other.Token()); }, true, 0},
    };
    for (const bool detached : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (detached ? ", detached" : ", queued"));
        log::LogCapture capture;
        GameBattleHandler handler;
        Journal journal;
        int completes = 0;
        auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
        // The job's task keeps nothing of it: it may be pushed either way.
        domain::IBattleQueue::Job job = [&](CancellationToken) -> Task<void> {
            journal.push_back("A");
            handler.PushExecute(Recorded(journal, "pushed"));
            EXPECT_EQ(handler.JobCount(), 1);
            EXPECT_TRUE(handler.IsExecuting());
            return c.end();
        };
        if (detached) {
            handler.PushDetached(std::move(job));
        } else {
            handler.PushExecute(std::move(job));
        }
        EXPECT_FALSE(handler.IsExecuting());
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(capture.Count(log::Level::Error, "[BattleHandler]"), c.errors);
        if (c.cancelled) {
            EXPECT_EQ(journal, (Journal{"A"}));
            EXPECT_EQ(handler.JobCount(), 1);
            handler.PushExecute(Recorded(journal, "next"));
            EXPECT_EQ(journal, (Journal{"A", "pushed+", "pushed-", "next+", "next-"}));
            EXPECT_EQ(completes, 2);
        } else {
            EXPECT_EQ(journal, (Journal{"A", "pushed+", "pushed-"}));
            EXPECT_EQ(handler.JobCount(), 0);
        }
        EXPECT_FALSE(handler.IsExecuting());
        EXPECT_EQ(handler.JobCount(), 0);
    }
}

// Into an idle queue a detached job runs where it was made and is let go of when the push
// returns, though its task still waits; a queued one is kept until its task ends. Either way the
// drain goes on to what was pushed meanwhile and ends once.
TEST(GameBattleHandler, ADetachedJobIntoAnIdleQueueRunsAtOnceAndIsNotKeptWhileItsTaskWaits) {
    struct Case {
        const char* name;
        bool detached;
        long heldWhileWaiting;
    };
    const Case cases[] = {{"detached", true, 1}, {"queued", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameBattleHandler handler;
        Journal journal;
        CompletionSource<void> gate;
        int completes = 0;
        auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
        auto hold = std::make_shared<int>(0);
        domain::IBattleQueue::Job job = Detached(journal, "A", &gate, hold);
        if (c.detached) {
            handler.PushDetached(std::move(job));
        } else {
            handler.PushExecute(std::move(job));
        }
        EXPECT_EQ(journal, (Journal{"A+"}));
        EXPECT_EQ(handler.JobCount(), 0);
        EXPECT_TRUE(handler.IsExecuting());
        EXPECT_EQ(hold.use_count(), c.heldWhileWaiting);
        handler.PushDetached(Detached(journal, "B"));  // into a running drain: waits its turn
        handler.PushExecute(Recorded(journal, "C"));
        EXPECT_EQ(handler.JobCount(), 2);
        EXPECT_EQ(completes, 0);
        gate.TrySetResult();
        EXPECT_EQ(journal, (Journal{"A+", "A-", "B+", "B-", "C+", "C-"}));
        EXPECT_EQ(hold.use_count(), 1);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(handler.IsExecuting());
        handler.PushDetached(nullptr);  // ignored
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(handler.IsExecuting());
    }
}

// What the queue tells ahead of a detached push is what the push then does: an idle queue runs
// the job before the push returns, a queue with a job running or waiting keeps it for later.
TEST(GameBattleHandler, RunsDetachedAtOnceTellsWhetherTheNextDetachedPushRunsInside) {
    GameBattleHandler handler;
    Journal journal;
    CompletionSource<void> gate;
    const auto pushTells = [&](const char* name) {
        const bool told = handler.RunsDetachedAtOnce();
        const size_t before = journal.size();
        handler.PushDetached(Detached(journal, name));
        EXPECT_EQ(told, journal.size() > before) << name;
        return told;
    };
    EXPECT_TRUE(pushTells("idle"));
    handler.PushDetached(Detached(journal, "W", &gate));
    EXPECT_FALSE(pushTells("behind a waiting job"));
    EXPECT_FALSE(pushTells("behind a queued job"));
    gate.TrySetResult();
    EXPECT_TRUE(pushTells("idle again"));
    EXPECT_EQ(journal, (Journal{"idle+", "idle-", "W+", "W-", "behind a waiting job+", "behind a waiting job-",
                                "behind a queued job+", "behind a queued job-", "idle again+", "idle again-"}));
}

// A run the caller holds itself is borrowed by an idle queue as a detached push would run it:
// inside the call, with a job it pushes run after it in the same drain and the drain's end told
// once; a queue with a job running or waiting refuses it and runs nothing, as does a queue that
// has no such path.
// A queue that has neither way of running a borrowed job at once: it only counts its pushes.
struct QueueWithoutIdlePaths final : domain::IBattleQueue {
    int32_t TurnCount() const override { return 1; }
    bool IsPlayerTurn() const override { return true; }
    bool IsManualAllyTurn() const override { return false; }
    bool IsEnemyTurn() const override { return false; }
    void PushExecute(Job) override { ++pushed; }
    int pushed = 0;
};

TEST(GameBattleHandler, ABorrowedRunRunsOnlyInAnIdleQueueAsADetachedPushWould) {
    struct Borrowed {
        Journal* journal;
        domain::IBattleQueue* queue;
        CompletionSource<void>* gate;
        static Task<void> Run(void* self, const CancellationToken&) {
            auto& b = *static_cast<Borrowed*>(self);
            b.journal->push_back("R");
            b.queue->PushExecute(Recorded(*b.journal, "after"));
            return b.gate ? RecordedTask(b.journal, "Rwait", b.gate) : Task<void>::CompletedTask();
        }
    };
    struct Case {
        const char* name;
        bool behindWaitingJob;
        bool runWaits;
    };
    const Case cases[] = {{"idle", false, false}, {"idle, the run waits", false, true}, {"behind a waiting job", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameBattleHandler handler;
        Journal journal;
        CompletionSource<void> ahead, own;
        int completes = 0;
        auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
        if (c.behindWaitingJob) handler.PushDetached(Detached(journal, "W", &ahead));
        Borrowed run{&journal, &handler, c.runWaits ? &own : nullptr};
        const Journal before = journal;
        const bool ran = handler.RunDetachedNow(&run, &Borrowed::Run);
        EXPECT_EQ(ran, !c.behindWaitingJob);
        if (!ran) {
            EXPECT_EQ(journal, before);
            ahead.TrySetResult();
            EXPECT_EQ(completes, 1);
            EXPECT_FALSE(handler.IsExecuting());
            continue;
        }
        if (c.runWaits) {
            EXPECT_EQ(journal, (Journal{"R", "Rwait+"}));
            EXPECT_TRUE(handler.IsExecuting());
            EXPECT_EQ(completes, 0);
            own.TrySetResult();
        }
        const Journal expected = c.runWaits ? Journal{"R", "Rwait+", "Rwait-", "after+", "after-"} : Journal{"R", "after+", "after-"};
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(handler.IsExecuting());
    }
    // A queue without the path refuses, and pushes nothing of its own.
    QueueWithoutIdlePaths plain;
    Journal journal;
    Borrowed run{&journal, &plain, nullptr};
    EXPECT_FALSE(plain.RunDetachedNow(&run, &Borrowed::Run));
    EXPECT_EQ(plain.pushed, 0);
    EXPECT_TRUE(journal.empty());
}

// A borrowed run that makes no task is run by an idle queue as a detached job whose task ended
// as the call did: a job it pushes runs after it in the same drain; a throw is that task's
// failure (logged, the drain goes on), a cancellation ends the drain with the pushed job still
// queued; a queue with a job waiting refuses it and runs nothing, as does a queue without the path.
// A caller that saw the queue idle itself hands the run over without a second question, and the
// run then ends the same way; the queue counts as busy while the run is on.
TEST(GameBattleHandler, APlainBorrowedRunEndsAsATaskThatEndedInsideItsCallWould) {
    enum class Ends { Normally, Throws, Cancels };
    struct Plain {
        Journal* journal;
        domain::IBattleQueue* queue;
        Ends ends;
        bool sawIdle = false;
        static void Run(void* self) {
            auto& p = *static_cast<Plain*>(self);
            p.sawIdle = p.queue->RunsDetachedAtOnce();
            p.journal->push_back("P");
            p.queue->PushExecute(Recorded(*p.journal, "after"));
            if (p.ends == Ends::Throws) throw std::runtime_error("plain run broke");
            if (p.ends == Ends::Cancels) throw platform::async::OperationCanceledException(CancellationToken{});
        }
    };
    struct Case {
        const char* name;
        Ends ends;
        bool behindWaitingJob;
        Journal expected;
        int errors;
        int32_t leftQueued;
    };
    const Case cases[] = {
        {"idle", Ends::Normally, false, {"P", "after+", "after-"}, 0, 0},
        {"idle, the run throws", Ends::Throws, false, {"P", "after+", "after-"}, 1, 0},
        {"idle, the run is cancelled", Ends::Cancels, false, {"P"}, 0, 1},
        {"behind a waiting job", Ends::Normally, true, {"W+", "W-"}, 0, 0},
    };
    for (const Case& c : cases)
    for (const bool askedFirst : {false, true}) {
        // Handing over without the question is only for a caller that saw the queue idle.
        if (askedFirst && c.behindWaitingJob) continue;
        SCOPED_TRACE(std::string(c.name) + (askedFirst ? ", handed over at once" : ""));
        log::LogCapture capture;
        GameBattleHandler handler;
        Journal journal;
        CompletionSource<void> ahead;
        int completes = 0;
        auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
        if (c.behindWaitingJob) handler.PushDetached(Detached(journal, "W", &ahead));
        Plain run{&journal, &handler, c.ends};
        bool ran = false;
        if (askedFirst) {
            ASSERT_TRUE(handler.RunsDetachedAtOnce());
            ran = handler.RunPlainAtOnce(&run, &Plain::Run);
        } else {
            ran = handler.RunPlainNow(&run, &Plain::Run);
        }
        EXPECT_EQ(ran, !c.behindWaitingJob);
        EXPECT_FALSE(run.sawIdle);
        if (c.behindWaitingJob) {
            EXPECT_EQ(completes, 0);
            ahead.TrySetResult();
        }
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(handler.IsExecuting());
        EXPECT_EQ(handler.JobCount(), c.leftQueued);
        EXPECT_EQ(capture.Count(log::Level::Error, "[BattleHandler]"), c.errors);
        EXPECT_EQ(capture.Contains("plain run broke"), c.errors > 0);
    }
    QueueWithoutIdlePaths noPath;
    Journal journal;
    Plain run{&journal, &noPath, Ends::Normally};
    EXPECT_FALSE(noPath.RunPlainNow(&run, &Plain::Run));
    EXPECT_FALSE(noPath.RunPlainAtOnce(&run, &Plain::Run));
    EXPECT_EQ(noPath.pushed, 0);
    EXPECT_TRUE(journal.empty());
}

// A waiting detached job has no slot to give back: when its task fails, ends cancelled, or
// outlives a Clear, the drain ends as a queued job's would and the queue stays serial.
TEST(GameBattleHandler, AWaitingDetachedJobEndsItsDrainAsAQueuedJobWould) {
    log::LogCapture capture;
    GameBattleHandler handler;
    Journal journal;
    int completes = 0;
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });

    CompletionSource<void> failing;
    handler.PushDetached([&](const CancellationToken&) {
        return [](CompletionSource<void>* gate) -> Task<void> {
            Task<void> wait = gate->Task();
            co_await wait;
            throw std::runtime_error("broken after a wait");
        }(&failing);
    });
    handler.PushExecute(Recorded(journal, "after failure"));
    failing.TrySetResult();
    EXPECT_EQ(journal, (Journal{"after failure+", "after failure-"}));
    EXPECT_EQ(capture.Count(log::Level::Error, "[BattleHandler]"), 1);
    EXPECT_TRUE(capture.Contains("broken after a wait"));
    EXPECT_EQ(completes, 1);

    platform::async::CancellationTokenSource other;  // not the battle token
    CompletionSource<void> cancelling;
    handler.PushDetached([&](const CancellationToken&) {
        return [](CompletionSource<void>* gate, CancellationToken token) -> Task<void> {
            Task<void> wait = gate->Task();
            co_await wait;
            throw platform::async::OperationCanceledException(token);
        }(&cancelling, other.Token());
    });
    handler.PushExecute(Recorded(journal, "waits"));
    cancelling.TrySetResult();
    EXPECT_EQ(handler.JobCount(), 1);
    EXPECT_FALSE(handler.IsExecuting());
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(capture.Count(log::Level::Error, "[BattleHandler]"), 1);

    journal.clear();
    handler.Clear();  // drops "waits"
    CompletionSource<void> old, next;
    handler.PushDetached(Detached(journal, "old", &old));
    handler.Clear();  // also drops the subscribers
    sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    handler.PushDetached(Detached(journal, "next", &next));
    old.TrySetResult();  // the cancelled drain ends: it raises nothing and leaves the new one running
    EXPECT_TRUE(handler.IsExecuting());
    EXPECT_EQ(completes, 2);
    handler.PushDetached(Detached(journal, "last"));
    EXPECT_EQ(journal, (Journal{"old+", "next+", "old-"}));
    next.TrySetResult();
    EXPECT_EQ(journal, (Journal{"old+", "next+", "old-", "next-", "last+", "last-"}));
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(handler.IsExecuting());
}

// A job that clears the queue inside its call and pushes again starts the next battle's drain
// while its own is still running: each drain's jobs keep the token of their own battle, the old
// one seen cancelled from the Clear on, the new one live, and the old drain runs nothing more.
TEST(GameBattleHandler, AClearInsideARunningJobLeavesEachDrainItsOwnBattleToken) {
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "detached" : "queued");
        GameBattleHandler handler;
        Journal journal;
        CompletionSource<void> gate;
        CancellationToken before, fresh, later;
        bool cancelledAfterClear = false;
        domain::IBattleQueue::Job job = [&](const CancellationToken& ct) -> Task<void> {
            before = ct;
            handler.PushExecute(Recorded(journal, "dropped"));
            handler.Clear();
            cancelledAfterClear = ct.IsCancellationRequested();
            handler.PushExecute([&](const CancellationToken& inner) -> Task<void> {
                fresh = inner;
                journal.push_back("new");
                return Task<void>::CompletedTask();
            });
            handler.PushExecute(Recorded(journal, "new waits", &gate));
            return Task<void>::CompletedTask();
        };
        if (detached) {
            handler.PushDetached(std::move(job));
        } else {
            handler.PushExecute(std::move(job));
        }
        EXPECT_TRUE(cancelledAfterClear);
        EXPECT_TRUE(before.IsCancellationRequested());
        EXPECT_FALSE(fresh.IsCancellationRequested());
        EXPECT_FALSE(fresh == before);
        EXPECT_EQ(journal, (Journal{"new", "new waits+"}));
        EXPECT_TRUE(handler.IsExecuting());
        gate.TrySetResult();
        EXPECT_FALSE(handler.IsExecuting());
        // The next drain, with nothing of the old battle left on the stack, has the new token.
        handler.PushDetached([&](const CancellationToken& ct) {
            later = ct;
            return Task<void>::CompletedTask();
        });
        EXPECT_TRUE(later == fresh);
        EXPECT_FALSE(later.IsCancellationRequested());
        EXPECT_EQ(journal, (Journal{"new", "new waits+", "new waits-"}));
    }
}

TEST(GameBattleHandler, FlushIfEmptyRaisesOnlyWhenNothingRunsOrWaits) {
    GameBattleHandler handler;
    Journal journal;
    CompletionSource<void> gate;
    int completes = 0;
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    handler.FlushIfEmpty();
    EXPECT_EQ(completes, 1);
    handler.PushExecute(Recorded(journal, "A", &gate));
    handler.PushExecute(Recorded(journal, "B"));
    handler.FlushIfEmpty();
    EXPECT_EQ(completes, 1);
    gate.TrySetResult();
    EXPECT_EQ(completes, 2);  // the drain's own end
}

TEST(GameBattleHandler, ClearDiscardsQueuedJobsAndTheCancelledDrainRaisesNothing) {
    GameBattleHandler handler;
    Journal journal;
    CompletionSource<void> gate;
    int completes = 0;
    CancellationToken seen;
    handler.PushExecute([&](CancellationToken ct) -> Task<void> {
        seen = ct;
        Task<void> wait = gate.Task();
        co_await wait;  // ignores its token
        journal.push_back("A-");
    });
    handler.PushExecute(Recorded(journal, "queued"));
    handler.Clear();
    EXPECT_TRUE(seen.IsCancellationRequested());
    EXPECT_EQ(handler.JobCount(), 0);
    EXPECT_FALSE(handler.IsExecuting());
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    gate.TrySetResult();
    EXPECT_EQ(journal, (Journal{"A-"}));
    EXPECT_EQ(completes, 0);

    CancellationToken fresh;
    handler.PushExecute([&](CancellationToken ct) -> Task<void> {
        fresh = ct;
        return Task<void>::CompletedTask();
    });
    EXPECT_FALSE(fresh.IsCancellationRequested());
    EXPECT_FALSE(fresh == seen);
    EXPECT_EQ(completes, 1);
}

// A job of the old battle that ignores its token is still running when the next battle's drain
// starts: when it ends, the old drain must run nothing more and must not end the new drain's
// turn, or the next push would start a second drain beside the running one.
TEST(GameBattleHandler, ADrainCancelledByClearNeverBreaksTheNextDrainsOrder) {
    GameBattleHandler handler;
    Journal journal;
    CompletionSource<void> old, second;
    handler.PushExecute(Recorded(journal, "old", &old));
    handler.PushExecute(Recorded(journal, "dropped"));
    handler.Clear();
    int completes = 0;
    auto sub = handler.OnExecuteComplete.Subscribe([&] { ++completes; });
    handler.PushExecute(Recorded(journal, "B", &second));
    old.TrySetResult();  // the old drain ends here
    EXPECT_TRUE(handler.IsExecuting());
    handler.PushExecute(Recorded(journal, "C"));
    handler.PushExecute([&](CancellationToken) -> Task<void> {  // pushed by the old battle's code
        journal.push_back("late");
        return Task<void>::CompletedTask();
    });
    EXPECT_EQ(journal, (Journal{"old+", "B+", "old-"}));
    second.TrySetResult();
    EXPECT_EQ(journal, (Journal{"old+", "B+", "old-", "B-", "C+", "C-", "late"}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(handler.IsExecuting());
}

TEST(GameBattleHandler, ADrainWaitingWhenTheFacadeGoesAwayEndsWithoutTouchingIt) {
    Journal journal;
    CompletionSource<void> gate;
    CancellationToken seen;
    {
        GameBattleHandler handler;
        handler.PushExecute([&](CancellationToken ct) -> Task<void> {
            seen = ct;
            Task<void> wait = gate.Task();
            co_await wait;
            journal.push_back("A-");
        });
        handler.PushExecute(Recorded(journal, "never"));
    }
    EXPECT_TRUE(seen.IsCancellationRequested());
    gate.TrySetResult();
    EXPECT_EQ(journal, (Journal{"A-"}));
}

TEST(GameBattleHandler, TurnCountStartsAtOneAndAddTurnRaisesTurnEnd) {
    GameBattleHandler handler;
    int ends = 0;
    auto sub = handler.OnTurnEnd.Subscribe([&] { ++ends; });
    EXPECT_EQ(handler.TurnCount(), 1);
    handler.AddTurn();
    handler.AddTurn();
    EXPECT_EQ(handler.TurnCount(), 3);
    EXPECT_EQ(ends, 2);
    handler.RestoreTurnCount(6);
    EXPECT_EQ(handler.TurnCount(), 7);
    handler.Clear();
    EXPECT_EQ(handler.TurnCount(), 1);
    handler.AddTurn();
    EXPECT_EQ(ends, 2);  // Clear dropped the subscription
}

// ---- the loop

class LoopDouble final : public IBattleLoop {
public:
    BattleTurnPhase CurrentPhase() const override { return phase; }
    bool AllyInputOpen() const override { return allyInput; }
    bool IsRunning() const override { return running; }
    Task<void> RunBattle(CancellationToken, bool resume) override {
        runs.push_back(resume);
        running = true;
        return end.Task();
    }
    void NotifyDefeat() override {
        calls.push_back("defeat");
        running = false;
    }
    void NotifyVictory() override { calls.push_back("victory"); }
    void EndPlayerTurn() override { calls.push_back("endTurn"); }
    Task<void> FireDeferredBattleEnd() override {
        calls.push_back("battleEnd");
        return Task<void>::CompletedTask();
    }

    BattleTurnPhase phase = BattleTurnPhase::None;
    bool allyInput = false;
    bool running = false;
    std::vector<bool> runs;
    std::vector<std::string> calls;
    CompletionSource<void> end;
};

TEST(GameBattleHandler, WithoutALoopQueriesAreFalseAndForwardsDoNothing) {
    log::LogCapture capture;
    GameBattleHandler handler;
    EXPECT_FALSE(handler.IsPlayerTurn());
    EXPECT_FALSE(handler.IsEnemyTurn());
    EXPECT_FALSE(handler.IsBuddyTurn());
    EXPECT_FALSE(handler.IsManualAllyTurn());
    EXPECT_FALSE(handler.IsAllyActorPhase());
    EXPECT_FALSE(handler.IsBattleRunning());
    handler.NotifyDefeat();
    handler.NotifyVictory();
    handler.AbortLoopIfRunning();
    EXPECT_TRUE(handler.FireDeferredBattleEnd().IsCompletedSuccessfully());
    EXPECT_TRUE(handler.ResumeBattle({}).IsCompletedSuccessfully());
    EXPECT_EQ(capture.Count(log::Level::Error, "ResumeBattle"), 1);
    domain::test::NullBattleContext context;
    Task<void> start = handler.StartBattle(context, {});  // no factory
    EXPECT_TRUE(start.IsFaulted());
    EXPECT_THROW(start.Result(), std::logic_error);
}

TEST(GameBattleHandler, PhaseQueriesFollowTheLoop) {
    LoopDouble* loop = nullptr;
    GameBattleHandler handler(nullptr, [&](domain::IBattleContext&, GameBattleHandler&) {
        auto made = std::make_unique<LoopDouble>();
        loop = made.get();
        return made;
    });
    domain::test::NullBattleContext context;
    Task<void> battle = handler.StartBattle(context, {});
    ASSERT_NE(loop, nullptr);
    EXPECT_FALSE(battle.IsCompleted());
    EXPECT_TRUE(handler.IsBattleRunning());
    struct Case {
        BattleTurnPhase phase;
        bool player, buddy, enemy, actor;
    };
    for (const Case c : {Case{BattleTurnPhase::None, false, false, false, false},
                         Case{BattleTurnPhase::Player, true, false, false, true},
                         Case{BattleTurnPhase::Spirit, false, false, false, false},
                         Case{BattleTurnPhase::Buddy, false, true, false, true},
                         Case{BattleTurnPhase::Enemy, false, false, true, false}}) {
        loop->phase = c.phase;
        EXPECT_EQ(handler.IsPlayerTurn(), c.player) << ToString(c.phase);
        EXPECT_EQ(handler.IsBuddyTurn(), c.buddy) << ToString(c.phase);
        EXPECT_EQ(handler.IsEnemyTurn(), c.enemy) << ToString(c.phase);
        EXPECT_EQ(handler.IsAllyActorPhase(), c.actor) << ToString(c.phase);
        EXPECT_EQ(BattleTurnPhaseFromName(ToString(c.phase)), c.phase);
    }
    loop->allyInput = true;
    EXPECT_TRUE(handler.IsManualAllyTurn());

    handler.EndPlayerTurn();
    handler.NotifyVictory();
    handler.AbortLoopIfRunning();  // running: a defeat
    handler.AbortLoopIfRunning();  // no longer running: nothing
    EXPECT_EQ(loop->calls, (std::vector<std::string>{"endTurn", "victory", "defeat"}));
    loop->end.TrySetResult();
    EXPECT_TRUE(battle.IsCompletedSuccessfully());
    // The loop stays after its end: the queries answer from its last phase until Clear.
    loop->phase = BattleTurnPhase::Enemy;
    EXPECT_TRUE(handler.IsEnemyTurn());
    EXPECT_TRUE(handler.FireDeferredBattleEnd().IsCompletedSuccessfully());
    loop->end = CompletionSource<void>();
    Task<void> resumed = handler.ResumeBattle({});
    EXPECT_EQ(loop->runs, (std::vector<bool>{false, true}));
    loop->end.TrySetResult();
    EXPECT_TRUE(resumed.IsCompletedSuccessfully());
    handler.Clear();
    EXPECT_FALSE(handler.IsEnemyTurn());
    EXPECT_EQ(handler.Loop(), nullptr);
}

// ---- damage plays

class PlayScene final : public domain::test::NullBattleContext {
public:
    domain::Creature* Player() const override { return hero; }
    domain::IBattleQueue* BattleHandler() const override { return queue; }
    // Counts the effects played; told to, it claims to land unkeyed hits at once itself.
    bool LandsUnkeyedHitsAtOnce() const override { return landsItself; }
    platform::async::Task<void> PlayEffectAsync(std::string effectKey, domain::Creature* source,
                                                std::span<domain::Creature* const> targets, int32_t hitCount, HitCallback onHit,
                                                const CancellationToken& ct) override {
        ++effectPlays;
        return NullBattleContext::PlayEffectAsync(std::move(effectKey), source, targets, hitCount, std::move(onHit), ct);
    }
    domain::Creature* hero = nullptr;
    domain::IBattleQueue* queue = nullptr;
    bool landsItself = false;
    int32_t effectPlays = 0;
};

// A card whose one ability hits every target `hits` times for 100.
std::unique_ptr<domain::Card> AllTargetDamageCard(int32_t hits, const tables::BehaviorTypeRegistry& registry) {
    tables::Card_AbilityRow ability{};
    ability.CardCode = "D";
    ability.TargetType = tables::CardTargetType::AllTarget;
    ability.ExecuteBehaviors = R"([{"$type":"CardBhApplyDamage","damageValue":100,"damageCount":)" + std::to_string(hits) + "}]";
    tables::CardRow row{};
    row.CardCode = "D";
    std::vector<tables::Card_AbilityRow> rows{ability};
    return std::make_unique<domain::Card>(row, domain::CardAbility::Select("D", rows), domain::TextResolver{}, &registry);
}

// A damage play into the battle's queue, idle (the run starts inside the push) or behind a
// waiting job (it runs when that ends), lands the same hits: every target takes each hit's full
// damage, holds the whole play's reservation until its first hit has landed and none after.
TEST(GameBattleHandler, ADamagePlayLandsTheSameHitsWhetherItRunsAtOnceOrWaits) {
    struct Case {
        const char* name;
        bool behindWaitingJob;
        int32_t hits;
        int32_t targets;
    };
    const Case cases[] = {
        {"at once, one hit", false, 1, 1},
        {"at once, two hits on two targets", false, 2, 2},
        {"waiting, two hits on two targets", true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        domain::test::CombatBindings bindings;
        tables::BehaviorTypeRegistry registry;
        domain::RegisterCardBehaviors(registry);
        PlayScene scene;
        GameBattleHandler handler;
        scene.queue = &handler;
        auto hero = domain::test::MakeCreature("hero", &scene);
        hero->GetStats()->SetDefaultValue("Atk", 10);  // 100% of it: 10 a hit
        scene.hero = hero.get();
        std::vector<std::unique_ptr<domain::Creature>> enemies;
        std::vector<domain::Creature*> targets;
        std::vector<int32_t> reservedWhenHit;
        std::vector<Subscription> subs;
        for (int32_t i = 0; i < c.targets; ++i) {
            enemies.push_back(domain::test::MakeCreature("e" + std::to_string(i), &scene));
            domain::Creature* enemy = enemies.back().get();
            targets.push_back(enemy);
            subs.push_back(enemy->OnTakeDamage.Subscribe([&reservedWhenHit, enemy](domain::Creature&, domain::Creature*, int32_t, bool) {
                reservedWhenHit.push_back(enemy->GetRTDHandler().TotalReserved());
            }));
        }
        const std::unique_ptr<domain::Card> played = AllTargetDamageCard(c.hits, registry);
        domain::Card& card = *played;
        Journal journal;
        CompletionSource<void> gate;
        std::vector<float> startHp;
        for (domain::Creature* enemy : targets) startHp.push_back(enemy->CurrentHp());
        if (c.behindWaitingJob) handler.PushDetached(Detached(journal, "W", &gate));

        card.OnExecute(targets, &scene);
        if (c.behindWaitingJob) {
            for (domain::Creature* enemy : targets) EXPECT_EQ(enemy->GetRTDHandler().TotalReserved(), 10 * c.hits);
            EXPECT_TRUE(reservedWhenHit.empty());
            gate.TrySetResult();
        }
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_FLOAT_EQ(startHp[i] - targets[i]->CurrentHp(), 10.0f * static_cast<float>(c.hits)) << i;
            EXPECT_FALSE(targets[i]->GetRTDHandler().HasEntries()) << i;
        }
        std::vector<int32_t> expected(static_cast<size_t>(c.targets), 10 * c.hits);
        expected.resize(static_cast<size_t>(c.targets * c.hits), 0);
        EXPECT_EQ(reservedWhenHit, expected);
        // Nothing of the play is left on the caster: a hit of its own works its damage out.
        hero->GetStats()->SetDefaultValue("Atk", 20);
        const float before = targets[0]->CurrentHp();
        hero->ApplyDamage(targets[0], 100, &card);
        EXPECT_FLOAT_EQ(before - targets[0]->CurrentHp(), 20.0f);
    }
}

// A context whose unkeyed effect only lands hits lets the play land them itself: the same hits,
// in the same order, with the same reservations standing at each, as through its effect (a target
// the first round killed is passed over in the next), and the effect is not played. A hit that
// throws ends the play there either way: the failure logged once, the reservations it had not
// given back yet left standing, and the queue idle again.
TEST(GameBattleHandler, ADamagePlayLandsTheSameHitsItselfAsThroughItsEffect) {
    struct Case {
        const char* name;
        int32_t hits;
        std::vector<float> hp;  // of each target
        bool firstHitThrows = false;
    };
    const Case cases[] = {
        {"one hit, one target", 1, {100}},
        {"three hits on two targets", 3, {100, 100}},
        {"the first round kills the first target", 2, {10, 100}},
        {"the first round kills every target", 2, {10, 5}},
        {"the first hit throws", 2, {100, 100}, true},
    };
    struct Hit {
        size_t target;
        int32_t damage;
        int32_t reserved;
        bool operator==(const Hit&) const = default;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Hit> landed[2];
        std::vector<int32_t> leftReserved[2];
        for (const bool itself : {false, true}) {
            log::LogCapture capture;
            domain::test::CombatBindings bindings;
            tables::BehaviorTypeRegistry registry;
            domain::RegisterCardBehaviors(registry);
            PlayScene scene;
            scene.landsItself = itself;
            GameBattleHandler handler;
            scene.queue = &handler;
            auto hero = domain::test::MakeCreature("hero", &scene);
            hero->GetStats()->SetDefaultValue("Atk", 10);
            scene.hero = hero.get();
            std::vector<std::unique_ptr<domain::Creature>> enemies;
            std::vector<domain::Creature*> targets;
            std::vector<Subscription> subs;
            std::vector<Hit>& log = landed[itself ? 1 : 0];
            for (size_t i = 0; i < c.hp.size(); ++i) {
                enemies.push_back(domain::test::MakeCreature("e" + std::to_string(i), &scene));
                domain::Creature* enemy = enemies.back().get();
                enemy->GetStats()->SetDefaultValue("Hp", c.hp[i]);
                targets.push_back(enemy);
                subs.push_back(enemy->OnTakeDamage.Subscribe([&log, &c, enemy, i](domain::Creature&, domain::Creature*, int32_t d, bool) {
                    log.push_back({i, d, enemy->GetRTDHandler().TotalReserved()});
                    if (c.firstHitThrows && log.size() == 1) throw std::runtime_error("the hit broke");
                }));
            }
            const std::unique_ptr<domain::Card> played = AllTargetDamageCard(c.hits, registry);
            domain::Card& card = *played;

            card.OnExecute(targets, &scene);
            EXPECT_EQ(scene.effectPlays, itself ? 0 : 1);
            EXPECT_FALSE(handler.IsExecuting());
            EXPECT_EQ(capture.Count(log::Level::Error, "[BattleHandler]"), c.firstHitThrows ? 1 : 0);
            EXPECT_EQ(capture.Contains("the hit broke"), c.firstHitThrows);
            for (domain::Creature* target : targets) leftReserved[itself ? 1 : 0].push_back(target->GetRTDHandler().TotalReserved());
        }
        ASSERT_FALSE(landed[0].empty());
        EXPECT_EQ(landed[1], landed[0]);
        EXPECT_EQ(leftReserved[1], leftReserved[0]);
        if (c.firstHitThrows) {
            EXPECT_EQ(landed[0].size(), 1u);
            EXPECT_EQ(leftReserved[0], (std::vector<int32_t>(c.hp.size(), 10 * c.hits)));
            continue;
        }
        EXPECT_EQ(leftReserved[0], std::vector<int32_t>(c.hp.size(), 0));
        // A target is hit again only while it lives: one killed in the first round takes one hit.
        for (size_t i = 0; i < c.hp.size(); ++i) {
            const auto taken = std::count_if(landed[0].begin(), landed[0].end(), [i](const Hit& h) { return h.target == i; });
            EXPECT_EQ(taken, c.hp[i] <= 10 ? 1 : c.hits) << i;
        }
    }
}

// A loop that can be started over (when told it can), counting what the facade does with it.
class RestartableLoop final : public IBattleLoop {
public:
    struct Counts {
        int made = 0, startOvers = 0, alive = 0;
        bool canStartOver = true;
    };
    explicit RestartableLoop(Counts& counts) : counts_(counts) {
        ++counts_.made;
        ++counts_.alive;
    }
    ~RestartableLoop() override { --counts_.alive; }
    BattleTurnPhase CurrentPhase() const override { return BattleTurnPhase::None; }
    bool AllyInputOpen() const override { return false; }
    bool IsRunning() const override { return false; }
    Task<void> RunBattle(CancellationToken, bool) override { return end.Task(); }
    void NotifyDefeat() override {}
    void NotifyVictory() override {}
    void EndPlayerTurn() override {}
    Task<void> FireDeferredBattleEnd() override { return Task<void>::CompletedTask(); }
    bool StartOver() override {
        ++counts_.startOvers;
        if (!counts_.canStartOver) return false;
        end = CompletionSource<void>();
        return true;
    }
    CompletionSource<void> end;

private:
    Counts& counts_;
};

// With keeping on, the facade's next battle over the same context takes the last battle's loop,
// started over at Clear, instead of the factory's; it makes a new one when the loop refuses,
// when the run of the old one is still going (something else holds it), for another context,
// and once the kept loop is dropped.
TEST(GameBattleHandler, AKeptLoopServesTheSameContextsNextBattle) {
    struct Case {
        const char* name;
        bool keep, canStartOver, sameContext, firstEnds, dropped;
        int made, startOvers;
    };
    const Case cases[] = {
        {"kept", true, true, true, true, false, 1, 1},
        {"refused", true, false, true, true, false, 2, 1},
        {"not kept", false, true, true, true, false, 2, 0},
        {"another context", true, true, false, true, false, 2, 1},
        {"still running", true, true, true, false, false, 2, 0},
        {"dropped", true, true, true, true, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartableLoop::Counts counts;
        counts.canStartOver = c.canStartOver;
        std::vector<RestartableLoop*> loops;
        GameBattleHandler handler(nullptr, [&](domain::IBattleContext&, GameBattleHandler&) {
            auto made = std::make_unique<RestartableLoop>(counts);
            loops.push_back(made.get());
            return made;
        });
        handler.KeepLoopBetweenBattles(c.keep);
        domain::test::NullBattleContext first, second;
        Task<void> battle = handler.StartBattle(first, {});
        if (c.firstEnds) loops.front()->end.TrySetResult();
        EXPECT_EQ(battle.IsCompletedSuccessfully(), c.firstEnds);
        handler.Clear();
        EXPECT_EQ(handler.Loop(), nullptr) << "a kept loop is no current loop";
        if (c.dropped) handler.DropKeptLoop();
        Task<void> next = handler.StartBattle(c.sameContext ? first : second, {});
        EXPECT_EQ(counts.made, c.made);
        EXPECT_EQ(counts.startOvers, c.startOvers);
        EXPECT_EQ(handler.Loop(), loops.back());
        EXPECT_FALSE(next.IsCompleted()) << "the loop started over runs its battle anew";
        // Only the current loop lives, and the first too while its run still holds it.
        EXPECT_EQ(counts.alive, c.firstEnds || c.made == 1 ? 1 : 2);
        loops.back()->end.TrySetResult();
        if (!c.firstEnds) loops.front()->end.TrySetResult();
        EXPECT_TRUE(next.IsCompletedSuccessfully());
    }
}

// A facade may go on to another owner only once it is as a new one: each leftover of a battle
// keeps it from being so until Clear ends it, and a drain still waiting holds its queue until
// the drain is over.
TEST(GameBattleHandler, IsClearedOnlyOnceNothingOfALastBattleIsLeft) {
    struct Case {
        const char* name;
        std::function<void(GameBattleHandler&, Journal&, CompletionSource<void>&, std::vector<Subscription>&)> leave;
        bool clearedByClear;  // whether Clear alone makes it cleared again (else: the gate)
    };
    const Case cases[] = {
        {"a finished job (its drain took the token)",
         [](GameBattleHandler& h, Journal& j, CompletionSource<void>&, std::vector<Subscription>&) { h.PushExecute(Recorded(j, "A")); },
         true},
        {"a waiting job",
         [](GameBattleHandler& h, Journal& j, CompletionSource<void>& gate, std::vector<Subscription>&) {
             h.PushExecute(Recorded(j, "A", &gate));
         },
         false},
        {"a queued job behind a waiting one",
         [](GameBattleHandler& h, Journal& j, CompletionSource<void>& gate, std::vector<Subscription>&) {
             h.PushExecute(Recorded(j, "A", &gate));
             h.PushExecute(Recorded(j, "B"));
         },
         false},
        {"a turn", [](GameBattleHandler& h, Journal&, CompletionSource<void>&, std::vector<Subscription>&) { h.AddTurn(); }, true},
        {"a turn-end callback",
         [](GameBattleHandler& h, Journal&, CompletionSource<void>&, std::vector<Subscription>& subs) {
             subs.push_back(h.OnTurnEnd.Subscribe([] {}));
         },
         true},
        {"an execute-complete callback",
         [](GameBattleHandler& h, Journal&, CompletionSource<void>&, std::vector<Subscription>& subs) {
             subs.push_back(h.OnExecuteComplete.Subscribe([] {}));
         },
         true},
        {"a battle start under way",
         [](GameBattleHandler& h, Journal&, CompletionSource<void>&, std::vector<Subscription>&) { h.SetIsBattleStartExecuting(true); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameBattleHandler handler;
        EXPECT_TRUE(handler.IsCleared()) << "a new facade";
        Journal journal;
        CompletionSource<void> gate;
        std::vector<Subscription> subs;
        c.leave(handler, journal, gate, subs);
        EXPECT_FALSE(handler.IsCleared());
        handler.Clear();
        EXPECT_EQ(handler.IsCleared(), c.clearedByClear);
        gate.TrySetResult();
        EXPECT_TRUE(handler.IsCleared()) << "once the old drain is over";
    }
    // Keeping loops between battles is the owner's choice a new facade has not made.
    GameBattleHandler keeping;
    keeping.KeepLoopBetweenBattles(true);
    EXPECT_FALSE(keeping.IsCleared());
    keeping.KeepLoopBetweenBattles(false);
    EXPECT_TRUE(keeping.IsCleared());
}

// A cleared facade rebound to another owner makes that owner's loops over its context.
TEST(GameBattleHandler, ARecycledFacadeMakesTheNewOwnersLoopOverItsContext) {
    RestartableLoop::Counts firstCounts, secondCounts;
    std::vector<domain::IBattleContext*> madeFor;
    GameBattleHandler handler(nullptr, [&](domain::IBattleContext& context, GameBattleHandler&) {
        madeFor.push_back(&context);
        return std::make_unique<RestartableLoop>(firstCounts);
    });
    domain::test::NullBattleContext first, second;
    Task<void> battle = handler.StartBattle(first, {});
    static_cast<RestartableLoop&>(*handler.Loop()).end.TrySetResult();
    ASSERT_TRUE(battle.IsCompletedSuccessfully());
    handler.Clear();
    ASSERT_TRUE(handler.IsCleared());
    handler.Rebind(&second, [&](domain::IBattleContext& context, GameBattleHandler&) {
        madeFor.push_back(&context);
        return std::make_unique<RestartableLoop>(secondCounts);
    });
    Task<void> next = handler.StartBattle(second, {});
    EXPECT_EQ(firstCounts.made, 1);
    EXPECT_EQ(secondCounts.made, 1) << "the new owner's factory makes the loop";
    EXPECT_EQ(madeFor, (std::vector<domain::IBattleContext*>{&first, &second}));
    EXPECT_EQ(handler.TurnCount(), 1);
    static_cast<RestartableLoop&>(*handler.Loop()).end.TrySetResult();
    EXPECT_TRUE(next.IsCompletedSuccessfully());
}

// ---- next-turn reservations

// Writes the names of the targets it is run against.
class CardBhReservationRecord final : public domain::CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    Task<void> ExecuteAsync(domain::CardBehaviorContext context, CancellationToken) override {
        std::string line = tag + ":";
        for (domain::Creature* target : context.TargetList()) line += target ? target->DisplayName() + " " : "- ";
        Runs().push_back(line);
        if (fail) throw std::runtime_error("next turn failed");
        return Task<void>::CompletedTask();
    }
    static Journal& Runs() {
        static Journal runs;
        return runs;
    }
    std::string tag;
    bool fail = false;
};

const tables::BehaviorClassInfo& CardBhReservationRecord::StaticClass() {
    static const tables::BehaviorClassInfo info = tables::BehaviorClassBuilder<CardBhReservationRecord>("CardBhReservationRecord")
                                                      .Root(domain::CardBehavior::StaticRoot())
                                                      .Field("tag", &CardBhReservationRecord::tag)
                                                      .Field("fail", &CardBhReservationRecord::fail)
                                                      .Build();
    return info;
}

class FieldDouble final : public domain::IEnemyField {
public:
    std::vector<domain::Creature*> AliveEnemies() const override { return alive; }
    std::vector<domain::Creature*> ReserveAliveEnemies() const override { return reserveAlive; }
    std::vector<domain::Creature*> alive, reserveAlive;
};

class SceneDouble final : public domain::test::NullBattleContext {
public:
    domain::Creature* Player() const override { return hero; }
    domain::IEnemyField* GameProceduralMapHandler() const override { return field; }
    domain::Creature* hero = nullptr;
    domain::IEnemyField* field = nullptr;
};

class Reservations : public ::testing::Test {
protected:
    Reservations() {
        domain::RegisterCardBehaviors(registry);
        registry.Register(CardBhReservationRecord::StaticClass());
        CardBhReservationRecord::Runs().clear();
        hero = domain::test::MakeCreature("hero");
        a = domain::test::MakeCreature("a");
        b = domain::test::MakeCreature("b");
        c = domain::test::MakeCreature("c");
        field.alive = {a.get(), b.get(), c.get()};
        field.reserveAlive = {a.get(), c.get()};  // b dies once the queued damage lands
        scene.hero = hero.get();
        scene.field = &field;
    }

    std::unique_ptr<domain::Card> MakeCard(const std::string& code, tables::CardTargetType target, bool fail = false) {
        tables::Card_AbilityRow ability{};
        ability.CardCode = code;
        ability.TargetType = target;
        ability.ExecuteBehaviors = "[]";
        ability.NextTurnBehaviors = R"([{"$type":"CardBhReservationRecord","tag":")" + code + R"(","fail":)" +
                                    (fail ? "true" : "false") + "}]";
        tables::CardRow row{};
        row.CardCode = code;
        std::vector<tables::Card_AbilityRow> rows{ability};
        return std::make_unique<domain::Card>(row, domain::CardAbility::Select(code, rows), domain::TextResolver{}, &registry);
    }

    domain::test::CombatBindings bindings;
    tables::BehaviorTypeRegistry registry;
    std::unique_ptr<domain::Creature> hero, a, b, c;
    FieldDouble field;
    SceneDouble scene;
};

TEST_F(Reservations, TargetsFollowTheCardsTargetType) {
    using tables::CardTargetType;
    struct Case {
        CardTargetType type;
        std::vector<domain::Creature*> targets;
    };
    const Case cases[] = {
        {CardTargetType::AllTarget, {a.get(), c.get()}}, {CardTargetType::OneTarget, {a.get(), c.get()}},
        {CardTargetType::Instance, {hero.get()}},        {CardTargetType::Player, {hero.get()}},
        {CardTargetType::OneAlly, {hero.get()}},
    };
    // One list for every case, as the handler keeps one: each answer is written over the last.
    std::vector<domain::Creature*> out{b.get(), b.get(), b.get()};
    for (const Case& k : cases) {
        auto card = MakeCard("K", k.type);
        GameBattleHandler::ResolveTargetsForReservation(*card, hero.get(), &field, out);
        EXPECT_EQ(out, k.targets) << static_cast<int>(k.type);
    }
    auto card = MakeCard("K", CardTargetType::OneTarget);
    GameBattleHandler::ResolveTargetsForReservation(*card, hero.get(), nullptr, out);
    EXPECT_TRUE(out.empty());
    auto self = MakeCard("S", CardTargetType::Player);
    out.assign({b.get()});
    GameBattleHandler::ResolveTargetsForReservation(*self, nullptr, &field, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(Reservations, ReservedCardsRunInOrderAsOftenAsReservedThenTheListEmpties) {
    GameBattleHandler handler(&scene);
    auto strike = MakeCard("strike", tables::CardTargetType::OneTarget);
    auto guard = MakeCard("guard", tables::CardTargetType::Player);
    handler.ReserveNextTurn(strike.get());
    handler.ReserveNextTurn(guard.get());
    handler.ReserveNextTurn(strike.get());
    handler.ReserveNextTurn(nullptr);
    EXPECT_EQ(handler.NextTurnReservations().size(), 3u);
    EXPECT_TRUE(handler.ExecuteNextTurnReservationsAsync({}).IsCompletedSuccessfully());
    EXPECT_EQ(CardBhReservationRecord::Runs(), (Journal{"strike:a c ", "guard:hero ", "strike:a c "}));
    EXPECT_TRUE(handler.NextTurnReservations().empty());
    EXPECT_TRUE(handler.ExecuteNextTurnReservationsAsync({}).IsCompletedSuccessfully());
    EXPECT_EQ(CardBhReservationRecord::Runs().size(), 3u);
}

TEST_F(Reservations, AFailingCardStopsTheRunAndKeepsTheList) {
    GameBattleHandler handler(&scene);
    auto broken = MakeCard("broken", tables::CardTargetType::Player, true);
    auto after = MakeCard("after", tables::CardTargetType::Player);
    handler.ReserveNextTurn(broken.get());
    handler.ReserveNextTurn(after.get());
    Task<void> run = handler.ExecuteNextTurnReservationsAsync({});
    ASSERT_TRUE(run.IsFaulted());
    EXPECT_THROW(run.Result(), std::runtime_error);
    EXPECT_EQ(CardBhReservationRecord::Runs(), (Journal{"broken:hero "}));
    EXPECT_EQ(handler.NextTurnReservations().size(), 2u);
    handler.Clear();
    EXPECT_TRUE(handler.NextTurnReservations().empty());
}

}  // namespace
}  // namespace cb::battle
