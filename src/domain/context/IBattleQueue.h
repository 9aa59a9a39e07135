#pragma once
// The battle's job queue as card and buff effects see it: jobs run one at a time in push order
// (a failing job is logged and skipped by the queue), plus whose turn it is and the turn count.
// Implemented by the battle facade; tests use a recording double.

#include <cstdint>
#include <utility>

#include "core/common/InlineFunction.h"

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class IBattleQueue {
public:
    // Room in place for a behaviour pointer and its context, so queueing a card's behaviours
    // allocates nothing. The token is lent for the call: a job that waits takes it by value (a
    // coroutine lambda's parameter), so only the job that keeps it pays for a copy.
    using Job = ::cb::core::InlineFunction<::cb::platform::async::Task<void>(const ::cb::platform::async::CancellationToken&), 48>;

    virtual ~IBattleQueue() = default;
    virtual int32_t TurnCount() const = 0;
    virtual bool IsPlayerTurn() const = 0;
    virtual bool IsManualAllyTurn() const = 0;
    virtual bool IsEnemyTurn() const = 0;
    virtual void PushExecute(Job job) = 0;
    // As PushExecute, for a job whose task uses nothing of the job once the call that started it
    // has returned (it hands what it needs to the task by value). An idle queue may then run it
    // where the caller made it, without moving it into storage that outlives the call. A queue
    // that has no such path queues it as PushExecute does.
    virtual void PushDetached(Job job) { PushExecute(std::move(job)); }
    // Whether a job pushed now by PushDetached would run where it is made, before the push
    // returns and with nothing run ahead of it (false for a queue that has no such path).
    virtual bool RunsDetachedAtOnce() const { return false; }
    // A detached job the caller holds itself: runs it where it stands, as PushDetached runs one
    // at once (the job is only borrowed for the call, not moved into a Job), when the queue
    // would; false, with nothing run, when it would not (the caller then pushes it).
    using DetachedRun = ::cb::platform::async::Task<void> (*)(void* job, const ::cb::platform::async::CancellationToken& ct);
    virtual bool RunDetachedNow(void* job, DetachedRun run) {
        (void)job;
        (void)run;
        return false;
    }
    // As RunDetachedNow, for a borrowed job that ends inside its call and makes no task: it
    // counts as a job whose task ended as the call did, a throw as the task's failure (a
    // cancellation ends the drain as a cancelled task would). It is handed no token: it waits
    // for nothing, so it has nothing to cancel.
    using PlainRun = void (*)(void* job);
    virtual bool RunPlainNow(void* job, PlainRun run) {
        (void)job;
        (void)run;
        return false;
    }
    // RunPlainNow for a caller that saw RunsDetachedAtOnce say true just before and has done
    // nothing since that could push, run or cancel a job (only the run's own preparation): a
    // queue that has the plain path runs it without asking again. Else as RunPlainNow.
    virtual bool RunPlainAtOnce(void* job, PlainRun run) { return RunPlainNow(job, run); }
};

}  // namespace cb::domain
