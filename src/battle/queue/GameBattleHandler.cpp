#include "battle/queue/GameBattleHandler.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "domain/card/Card.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/base/PerThread.h"
#include "platform/base/SpareBlocks.h"

namespace cb::battle {

using platform::async::CancellationToken;
using platform::async::Task;

namespace {

// A queued job: the pushed function, kept until the job's task has ended (a coroutine lambda's
// captures must outlive its task), then given back to the queue's pool.
class PooledJob final : public core::IJob {
public:
    Task<void> ExecuteAsync(const CancellationToken& ct) override { return Function(ct); }
    domain::IBattleQueue::Job Function;
};

// The thread's list for a reserved card's targets (a type of its own: no other user shares it).
struct ReservationTargets {
    std::vector<domain::Creature*> List;
};

// How many spare jobs the pool keeps across a Clear.
constexpr size_t kPoolKeptAcrossClear = 64;

enum class JobEnd { Done, Failed, Cancelled };

void LogFailure(const std::exception_ptr& failure) {
    log::Error("[BattleHandler] " + platform::async::DescribeException(failure));
}

}  // namespace

struct GameBattleHandler::Queue {
    GameBattleHandler* Owner = nullptr;  // null once the facade is gone
    core::JobSerializer Jobs;
    platform::async::CancellationTokenSource BattleCts;
    // BattleCts's token, lent to the drains that run inside a push instead of a copy for each;
    // a Clear leaves it to the drains still on the stack, which go on seeing it cancelled.
    CancellationToken Token;
    bool TokenCurrent = false;  // Token is the token of BattleCts
    int32_t DrainsOnStack = 0;  // drains running inside a push that read Token
    bool IsExecute = false;
    uint64_t CurrentDrain = 0;  // 0: no drain is the current one
    uint64_t LastDrain = 0;
    std::vector<std::unique_ptr<PooledJob>> Pool;

    std::unique_ptr<PooledJob> TakeJob() {
        if (Pool.empty()) return std::make_unique<PooledJob>();
        std::unique_ptr<PooledJob> job = std::move(Pool.back());
        Pool.pop_back();
        return job;
    }
    void Recycle(std::unique_ptr<PooledJob> job) {
        job->Function = nullptr;
        Pool.push_back(std::move(job));
    }
    std::unique_ptr<PooledJob> PopJob() {
        // Only the facade pushes, and it pushes only pooled jobs.
        return std::unique_ptr<PooledJob>(static_cast<PooledJob*>(Jobs.Pop().release()));
    }
};

// The drain runs jobs in a plain loop while they finish inside their call, and hands over to a
// coroutine only at a job that waits, so a queue of jobs that never wait allocates nothing.
class DrainRunner {
public:
    using Queue = GameBattleHandler::Queue;

    // Starts a drain, as the current one, with the battle token of now. The drain reads the queue's
    // token where it stands; only a drain started while one from before a Clear is still on the
    // stack (reading the old token) takes a copy of its own.
    template <class Drain>
    [[gnu::always_inline]] static void StartDrain(Queue& queue, Drain&& drain) {
        queue.IsExecute = true;
        const uint64_t drainId = ++queue.LastDrain;
        queue.CurrentDrain = drainId;
        if (!queue.TokenCurrent && queue.DrainsOnStack == 0) {
            queue.Token = queue.BattleCts.Token();
            queue.TokenCurrent = true;
        }
        if (!queue.TokenCurrent) {
            const CancellationToken own = queue.BattleCts.Token();
            drain(drainId, own);
            return;
        }
        ++queue.DrainsOnStack;
        drain(drainId, queue.Token);
        --queue.DrainsOnStack;
    }

    // Runs the queued jobs from the front.
    static void Pump(const std::shared_ptr<Queue>& queue, uint64_t drainId, const CancellationToken& token) {
        if (token.IsCancellationRequested() || queue->Jobs.Count() == 0) return Finish(*queue, drainId, token);
        Run(queue, drainId, token, queue->PopJob());
    }

    // Runs the job, taken off the queue already, then the queued ones.
    static void Run(const std::shared_ptr<Queue>& queue, uint64_t drainId, const CancellationToken& token,
                    std::unique_ptr<PooledJob> job) {
        while (true) {
            {
                Task<void> task = Start(job->Function, token);
                if (!task.IsCompleted()) {
                    (void)ContinueAsync(queue, drainId, token, std::move(job), std::move(task));
                    return;
                }
                const JobEnd end = Settle(task);
                queue->Recycle(std::move(job));
                if (end == JobEnd::Cancelled) return Finish(*queue, drainId, token);
            }
            // The finished job's task is gone before the next job starts or the drain ends.
            if (!Continues(*queue, token)) return Finish(*queue, drainId, token);
            job = queue->PopJob();
        }
    }

    // Runs a detached job where its pusher made it (its task keeps nothing of it, so a task that
    // waits needs no slot to outlive the call), then the queued ones.
    template <class Job>
    static void RunDetached(const std::shared_ptr<Queue>& queue, uint64_t drainId, const CancellationToken& token, Job& job) {
        {
            Task<void> task = Start(job, token);
            if (!task.IsCompleted()) {
                (void)ContinueAsync(queue, drainId, token, nullptr, std::move(task));
                return;
            }
            if (Settle(task) == JobEnd::Cancelled) return Finish(*queue, drainId, token);
        }
        if (!Continues(*queue, token)) return Finish(*queue, drainId, token);
        Run(queue, drainId, token, queue->PopJob());
    }

    // Runs a borrowed job that makes no task, as RunDetached runs one whose task ended inside
    // its call: a throw is the failure Settle would read off its task.
    // Inline into its one caller: a play pays for one call frame, not two.
    [[gnu::always_inline]] static void RunPlain(const std::shared_ptr<Queue>& queue, uint64_t drainId, const CancellationToken& token,
                                                void* job, domain::IBattleQueue::PlainRun run) {
        try {
            run(job);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (platform::async::IsCancellation(failure)) return Finish(*queue, drainId, token);
            LogFailure(failure);
        }
        if (!Continues(*queue, token)) return Finish(*queue, drainId, token);
        Run(queue, drainId, token, queue->PopJob());
    }

private:
    // A job that throws instead of giving a task counts as a task failed with that error.
    template <class Job>
    static Task<void> Start(Job& job, const CancellationToken& token) {
        try {
            return job(token);
        } catch (...) {
            return Task<void>::FromException(std::current_exception());
        }
    }

    // Whether the drain goes on to the next queued job.
    static bool Continues(Queue& queue, const CancellationToken& token) {
        return !token.IsCancellationRequested() && queue.Jobs.Count() != 0;
    }

    static Task<void> ContinueAsync(std::shared_ptr<Queue> queue, uint64_t drainId, CancellationToken token,
                                    std::unique_ptr<PooledJob> job, Task<void> task) {
        std::exception_ptr failure;
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        if (job) queue->Recycle(std::move(job));  // a detached job has no slot
        if (failure) {
            if (platform::async::IsCancellation(failure)) {
                Finish(*queue, drainId, token);
                co_return;
            }
            LogFailure(failure);
        }
        Pump(queue, drainId, token);
    }

    static JobEnd Settle(Task<void>& task) {
        if (task.IsCompletedSuccessfully()) return JobEnd::Done;
        const std::exception_ptr failure = task.Exception();
        if (task.IsCanceled()) return JobEnd::Cancelled;
        LogFailure(failure);
        return JobEnd::Failed;
    }

    static void Finish(Queue& queue, uint64_t drainId, const CancellationToken& token) {
        // A drain that Clear cancelled is no longer the current one: the flag belongs to the
        // drain that followed it.
        if (queue.CurrentDrain == drainId) {
            queue.IsExecute = false;
            queue.CurrentDrain = 0;
        }
        if (token.IsCancellationRequested() || !queue.Owner) return;
        try {
            queue.Owner->OnExecuteComplete.Raise();
        } catch (...) {
            LogFailure(std::current_exception());
        }
    }
};

GameBattleHandler::GameBattleHandler(domain::IBattleContext* context, BattleLoopFactory factory)
    : context_(context), factory_(std::move(factory)), queue_(std::make_shared<Queue>()) {
    queue_->Owner = this;
}

GameBattleHandler::~GameBattleHandler() {
    queue_->Owner = nullptr;
    queue_->CurrentDrain = 0;
    queue_->BattleCts.Cancel();
    queue_->Jobs.Clear();
}

void GameBattleHandler::PushExecute(Job job) {
    if (!job) return;
    Queue& queue = *queue_;
    std::unique_ptr<PooledJob> pooled = queue.TakeJob();
    pooled->Function = std::move(job);
    // An idle queue with nothing waiting runs the job at once, without passing it through the
    // queue; a job pushed behind others, into a running drain or under a cancelled token waits
    // its turn there.
    const bool runsAtOnce = !queue.IsExecute && queue.Jobs.Count() == 0 && !queue.BattleCts.IsCancellationRequested();
    if (!runsAtOnce) {
        queue.Jobs.Push(std::move(pooled));
        if (queue.IsExecute) return;
    }
    DrainRunner::StartDrain(queue, [&](uint64_t drainId, const CancellationToken& token) {
        if (runsAtOnce) {
            DrainRunner::Run(queue_, drainId, token, std::move(pooled));
        } else {
            DrainRunner::Pump(queue_, drainId, token);
        }
    });
}

// Only an idle queue runs a detached job where it stands; anywhere else it waits its turn in a slot.
bool GameBattleHandler::RunsDetachedAtOnce() const {
    const Queue& queue = *queue_;
    return !queue.IsExecute && queue.Jobs.Count() == 0 && !queue.BattleCts.IsCancellationRequested();
}

void GameBattleHandler::PushDetached(Job job) {
    if (!job) return;
    Queue& queue = *queue_;
    if (!RunsDetachedAtOnce()) return PushExecute(std::move(job));
    DrainRunner::StartDrain(queue, [&](uint64_t drainId, const CancellationToken& token) { DrainRunner::RunDetached(queue_, drainId, token, job); });
}

bool GameBattleHandler::RunDetachedNow(void* job, DetachedRun run) {
    if (!RunsDetachedAtOnce()) return false;
    const auto call = [job, run](const CancellationToken& token) { return run(job, token); };
    DrainRunner::StartDrain(*queue_, [&](uint64_t drainId, const CancellationToken& token) {
        DrainRunner::RunDetached(queue_, drainId, token, call);
    });
    return true;
}

bool GameBattleHandler::RunPlainNow(void* job, PlainRun run) {
    if (!RunsDetachedAtOnce()) return false;
    return RunPlainAtOnce(job, run);
}

bool GameBattleHandler::RunPlainAtOnce(void* job, PlainRun run) {
    DrainRunner::StartDrain(*queue_, [&](uint64_t drainId, const CancellationToken& token) __attribute__((always_inline)) {
        DrainRunner::RunPlain(queue_, drainId, token, job, run);
    });
    return true;
}

int32_t GameBattleHandler::JobCount() const { return queue_->Jobs.Count(); }

bool GameBattleHandler::IsExecuting() const { return queue_->IsExecute; }

void GameBattleHandler::FlushIfEmpty() {
    if (queue_->IsExecute || queue_->Jobs.Count() > 0) return;
    OnExecuteComplete.Raise();
}

Task<void> GameBattleHandler::StartBattle(domain::IBattleContext& context, CancellationToken ct) {
    if (!factory_) throw std::logic_error("[BattleHandler] StartBattle without a battle loop factory");
    std::shared_ptr<IBattleLoop> loop;
    if (keptLoop_ && keptFor_ == &context) {
        loop = std::move(keptLoop_);
    } else {
        std::unique_ptr<IBattleLoop> made = factory_(context, *this);
        if (!made) throw std::logic_error("[BattleHandler] the battle loop factory made no loop");
        // Every battle shares its new loop: the count's block is reused per thread.
        loop = std::shared_ptr<IBattleLoop>(made.release(), std::default_delete<IBattleLoop>(), ::cb::detail::SpareAllocator<IBattleLoop>());
    }
    DropKeptLoop();
    context_ = &context;
    loop_ = loop;
    Task<void> run = loop->RunBattle(std::move(ct), false);
    co_await run;
}

Task<void> GameBattleHandler::ResumeBattle(CancellationToken ct) {
    if (!loop_) {
        log::Error("[BattleHandler] ResumeBattle — 루프 없음 (StartBattle 미호출 상태의 재개)");
        co_return;
    }
    std::shared_ptr<IBattleLoop> loop = loop_;
    Task<void> run = loop->RunBattle(std::move(ct), true);
    co_await run;
}

void GameBattleHandler::NotifyDefeat() {
    if (loop_) loop_->NotifyDefeat();
}

void GameBattleHandler::NotifyVictory() {
    if (loop_) loop_->NotifyVictory();
}

void GameBattleHandler::EndPlayerTurn() {
    if (loop_) loop_->EndPlayerTurn();
}

void GameBattleHandler::AbortLoopIfRunning() {
    if (loop_ && loop_->IsRunning()) loop_->NotifyDefeat();
}

Task<void> GameBattleHandler::FireDeferredBattleEnd() {
    if (!loop_) return Task<void>::CompletedTask();
    return loop_->FireDeferredBattleEnd();
}

void GameBattleHandler::AddTurn() {
    ++turnCount_;
    OnTurnEnd.Raise();
}

void GameBattleHandler::ReserveNextTurn(domain::Card* card) {
    if (card) nextTurnReservations_.push_back(card);
}

Task<void> GameBattleHandler::ExecuteNextTurnReservationsAsync(CancellationToken ct) {
    // Asked at every turn's start; most turns have nothing reserved, and then no frame is made.
    if (nextTurnReservations_.empty()) return Task<void>::CompletedTask();
    return RunNextTurnReservations(std::move(ct));
}

Task<void> GameBattleHandler::RunNextTurnReservations(CancellationToken ct) {
    domain::IBattleContext* context = context_;
    domain::Creature* hero = context ? context->Player() : nullptr;
    const domain::IEnemyField* field = context ? context->GameProceduralMapHandler() : nullptr;
    // By index: a behaviour may reserve a card meanwhile, and it runs too.
    for (size_t i = 0; i < nextTurnReservations_.size(); ++i) {
        domain::Card* card = nextTurnReservations_[i];
        // The targets are read into a list this thread keeps from battle to battle (empty between
        // uses, only its storage is kept): the card copies them before its first behaviour runs,
        // so the list goes back before the wait. It is taken out meanwhile, so a reservation run
        // reached from inside the behaviours fills a list of its own.
        ReservationTargets* kept = cb::detail::PerThread<ReservationTargets>::Get();
        std::vector<domain::Creature*> targets = kept ? std::move(kept->List) : std::vector<domain::Creature*>{};
        if (kept) kept->List.clear();
        ResolveTargetsForReservation(*card, hero, field, targets);
        Task<void> run = card->ExecuteNextTurnBehaviorsAsync(targets, context, ct);
        targets.clear();
        if (kept && targets.capacity() > kept->List.capacity()) kept->List = std::move(targets);
        co_await run;
    }
    nextTurnReservations_.clear();
}

void GameBattleHandler::ResolveTargetsForReservation(const domain::Card& card, domain::Creature* player, const domain::IEnemyField* field,
                                                     std::vector<domain::Creature*>& out) {
    using tables::CardTargetType;
    out.clear();
    switch (card.TargetType()) {
        case CardTargetType::AllTarget:
        case CardTargetType::OneTarget:
            if (field) field->CollectReserveAliveEnemies(out);
            return;
        default:
            if (player) out.push_back(player);
            return;
    }
}

bool GameBattleHandler::IsCleared() const {
    const Queue& queue = *queue_;
    return queue_.use_count() == 1 && queue.Owner == this && !queue.IsExecute && queue.CurrentDrain == 0 && queue.DrainsOnStack == 0 &&
           !queue.TokenCurrent && queue.Jobs.Count() == 0 && !queue.BattleCts.IsCancellationRequested() && !loop_ && !keptLoop_ &&
           !keepLoop_ && turnCount_ == 0 && nextTurnReservations_.empty() && !isBattleStartExecuting_ &&
           !OnExecuteComplete.HasSubscribers() && !OnTurnStart.HasSubscribers() && !OnTurnEnd.HasSubscribers();
}

void GameBattleHandler::Clear() {
    queue_->IsExecute = false;
    queue_->CurrentDrain = 0;
    turnCount_ = 0;
    OnExecuteComplete.Clear();
    OnTurnStart.Clear();
    OnTurnEnd.Clear();
    isBattleStartExecuting_ = false;
    nextTurnReservations_.clear();
    // Kept only when nothing else holds it (no run of it is still on a stack) and it can start
    // over; otherwise it goes here, as without keeping.
    if (keepLoop_ && loop_ && loop_.use_count() == 1 && loop_->StartOver()) {
        keptLoop_ = std::move(loop_);
        keptFor_ = context_;
    }
    loop_.reset();
    queue_->BattleCts.Cancel();
    queue_->BattleCts = platform::async::CancellationTokenSource();
    queue_->TokenCurrent = false;
    if (queue_->DrainsOnStack == 0) queue_->Token = CancellationToken();
    queue_->Jobs.Clear();
    if (queue_->Pool.size() > kPoolKeptAcrossClear) queue_->Pool.resize(kPoolKeptAcrossClear);
}

}  // namespace cb::battle
