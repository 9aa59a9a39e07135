#pragma once
// The in-run facade over the current battle: it makes and runs the battle loop, answers which
// phase the battle is in and which turn it is, and owns the serial job queue through which
// every asynchronous battle job (card behaviours, keyword and buff effects, dispose triggers,
// spirit deaths) runs one at a time in push order. It also keeps the cards whose next-turn
// behaviours run when the next turn starts. One facade lives as long as the in-run scene.
//
// The queue: a push into an idle queue starts a drain at once (the job runs until its first
// wait before PushExecute returns); a push while a drain runs joins it. Each drain hands its
// jobs the battle token current when it started; a failing job is logged "[BattleHandler] ..."
// and skipped, a job that ends cancelled ends the drain quietly (the jobs behind it wait for the
// next push). OnExecuteComplete is raised when a drain ends, unless the battle token was
// cancelled. Clear cancels the token: a drain it cancelled runs nothing more, raises nothing
// and leaves IsExecuting to the drain that follows it, so the next battle stays serial even
// while a job of the old one that ignores its token is still running.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "battle/queue/IBattleLoop.h"
#include "core/jobs/JobSerializer.h"
#include "domain/context/IBattleQueue.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/KeptBlocks.h"
#include "platform/base/Event.h"

namespace cb::domain {
class Card;
class Creature;
class IEnemyField;
}  // namespace cb::domain

namespace cb::battle {

class DrainRunner;

// Every battle context makes its handler anew: the storage is kept per thread for the next
// context's (two while a context is replaced).
class GameBattleHandler final : public domain::IBattleQueue, public platform::async::KeptStorage<GameBattleHandler, 2> {
public:
    // context: the scene's battle context, whose hero and field the next-turn reservations
    // use until a battle starts with its own; factory makes each battle's loop.
    explicit GameBattleHandler(domain::IBattleContext* context = nullptr, BattleLoopFactory factory = {});
    ~GameBattleHandler() override;
    GameBattleHandler(const GameBattleHandler&) = delete;
    GameBattleHandler& operator=(const GameBattleHandler&) = delete;

    // ---- IBattleQueue
    // The current turn, from 1: turns ended so far + 1.
    int32_t TurnCount() const override { return turnCount_ + 1; }
    bool IsPlayerTurn() const override { return PhaseIs(BattleTurnPhase::Player); }
    bool IsManualAllyTurn() const override { return loop_ && loop_->AllyInputOpen(); }
    bool IsEnemyTurn() const override { return PhaseIs(BattleTurnPhase::Enemy); }
    // Queues the job (a missing one is ignored) and starts a drain when none runs.
    void PushExecute(Job job) override;
    // As PushExecute; into an idle queue the job runs where the caller made it.
    void PushDetached(Job job) override;
    bool RunsDetachedAtOnce() const override;
    bool RunDetachedNow(void* job, DetachedRun run) override;
    bool RunPlainNow(void* job, PlainRun run) override;
    bool RunPlainAtOnce(void* job, PlainRun run) override;

    // ---- the queue
    // Jobs queued and not yet started (a running job is no longer queued).
    int32_t JobCount() const;
    // A drain is running.
    bool IsExecuting() const;
    // Raises OnExecuteComplete when no drain runs and nothing is queued.
    void FlushIfEmpty();

    // ---- the battle
    bool IsBattleRunning() const { return loop_ && loop_->IsRunning(); }
    bool IsBuddyTurn() const { return PhaseIs(BattleTurnPhase::Buddy); }
    bool IsAllyActorPhase() const { return PhaseIs(BattleTurnPhase::Player) || PhaseIs(BattleTurnPhase::Buddy); }
    IBattleLoop* Loop() const { return loop_.get(); }
    // Makes the loop over the context with the factory and runs it to its end. Without a
    // factory the task fails (std::logic_error); errors of the loop reach the caller.
    platform::async::Task<void> StartBattle(domain::IBattleContext& context, platform::async::CancellationToken ct);
    // Runs the existing loop again in resume mode; without one logs an error and finishes.
    platform::async::Task<void> ResumeBattle(platform::async::CancellationToken ct);
    void NotifyDefeat();
    void NotifyVictory();
    void EndPlayerTurn();
    // Defeat when the loop still runs.
    void AbortLoopIfRunning();
    // The loop's battle-end event (once per battle); completed at once without a loop.
    platform::async::Task<void> FireDeferredBattleEnd();

    // ---- turns
    // Counts a turn as ended, then raises OnTurnEnd.
    void AddTurn();
    void RestoreTurnCount(int32_t count) { turnCount_ = count; }
    // Appends the card to the next turn's reservations (twice reserved runs twice).
    void ReserveNextTurn(domain::Card* card);
    const std::vector<domain::Card*>& NextTurnReservations() const { return nextTurnReservations_; }
    // Runs each reserved card's next-turn behaviours in reservation order (cards reserved
    // meanwhile included), then empties the list. A failure ends the run at that card, reaches
    // the caller and leaves the list as it is.
    platform::async::Task<void> ExecuteNextTurnReservationsAsync(platform::async::CancellationToken ct);
    // The targets of a reserved card written over out: the enemies alive in reserve for an all-
    // or one-target card (none without a field), otherwise only the hero (none without one).
    static void ResolveTargetsForReservation(const domain::Card& card, domain::Creature* player, const domain::IEnemyField* field,
                                             std::vector<domain::Creature*>& out);

    // Resets the facade between battles: no drain, turn 0, no callbacks, no reservations, no
    // loop, a new battle token (the old one cancelled) and an empty queue.
    void Clear();
    // Whether the facade is as Clear leaves it and as a new one is: no drain, job, loop (current
    // or kept), callback, reservation or turn, no loop kept between battles, the queue held by
    // no drain of an earlier battle and the new battle token handed to none. Only such a facade
    // may serve another owner.
    bool IsCleared() const;
    // Hands a cleared facade to a new owner, as one made for it: its context and loop factory.
    void Rebind(domain::IBattleContext* context, BattleLoopFactory factory) {
        context_ = context;
        factory_ = std::move(factory);
    }
    // Whether Clear keeps the ended loop, started over, for the next battle of the same context
    // (when the loop can start over and nothing else holds it) instead of the factory's making a
    // new one. Off by default: the owner turns it on where the facade outlives nothing the loop
    // reaches, and drops the kept loop (DropKeptLoop) before what the loop reaches goes.
    void KeepLoopBetweenBattles(bool keep) {
        keepLoop_ = keep;
        if (!keep) DropKeptLoop();
    }
    void DropKeptLoop() {
        keptLoop_.reset();
        keptFor_ = nullptr;
    }
    // The kept loop handed out (none kept: null), for another facade's context to adopt.
    std::shared_ptr<IBattleLoop> TakeKeptLoop() {
        keptFor_ = nullptr;
        return std::move(keptLoop_);
    }
    // The loop, started over and over this facade's context, taken for that context's next
    // battle as a kept one would be.
    void AdoptKeptLoop(std::shared_ptr<IBattleLoop> loop) {
        keptLoop_ = std::move(loop);
        keptFor_ = keptLoop_ ? context_ : nullptr;
    }

    bool IsBattleStartExecuting() const { return isBattleStartExecuting_; }
    void SetIsBattleStartExecuting(bool value) { isBattleStartExecuting_ = value; }

    // Raised when a drain ends without its battle token cancelled, and by FlushIfEmpty.
    Event<> OnExecuteComplete;
    // Raised by the battle loop at every turn start, after the reservations ran.
    Event<> OnTurnStart;
    // Raised by AddTurn.
    Event<> OnTurnEnd;

private:
    platform::async::Task<void> RunNextTurnReservations(platform::async::CancellationToken ct);
    friend class DrainRunner;
    struct Queue;

    bool PhaseIs(BattleTurnPhase phase) const { return loop_ && loop_->CurrentPhase() == phase; }
    static platform::async::Task<void> DrainAsync(std::shared_ptr<Queue> queue, uint64_t drainId, platform::async::CancellationToken token);

    domain::IBattleContext* context_ = nullptr;
    BattleLoopFactory factory_;
    // Shared with a running StartBattle or ResumeBattle, so a Clear during the run is safe.
    std::shared_ptr<IBattleLoop> loop_;
    // The queue's state is shared with its running drain, so a drain suspended in a job when
    // the facade goes away ends without touching the facade.
    std::shared_ptr<Queue> queue_;
    int32_t turnCount_ = 0;
    std::vector<domain::Card*> nextTurnReservations_;
    bool isBattleStartExecuting_ = false;
    // The last battle's loop, started over, and the context it was made over.
    bool keepLoop_ = false;
    std::shared_ptr<IBattleLoop> keptLoop_;
    domain::IBattleContext* keptFor_ = nullptr;
};

}  // namespace cb::battle
