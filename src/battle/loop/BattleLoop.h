#pragma once
// One battle from its start to its end as a single awaited task. Every step of a round is
// announced on the battle's event bus, whose handlers apply the rules; between the events the
// loop drives what no handler owns: the card table's turn states, the allies' end-turn signal,
// the enemies' intents and actions, the facade's job queue, telemetry and tutorial signals.
//
// A round: TurnStart; the allies in the order latched for the round (the hero, followed by the
// spirit's phase when a spirit is out; each buddy after an unscaled 0.7 s pause); the enemy
// phase; TurnEnd; then the loop's own victory check. The battle ends only through
// NotifyVictory, NotifyDefeat (each cancels the battle's token) or that check; BattleEnd fires
// at most once per fresh start. A defeat ends the run of the loop without BattleEnd: a revive
// resumes the same loop (no BattleStart, the interrupted round not counted, its TurnEnd
// skipped), a final defeat calls FireDeferredBattleEnd. The caller's token ending the battle
// fires no BattleEnd; the handlers' battle subscriptions are released then all the same.
//
// A battle never starts on a cleared field (it would hold for a victory that never comes): it
// ends at once with the Error outcome and a log line, without BattleStart.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/loop/BattleEventBus.h"
#include "battle/loop/IBattleLoopContext.h"
#include "battle/queue/IBattleLoop.h"
#include "domain/creature/AllyRoundOrder.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/KeptBlocks.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
class Card;
class Enemy;
class IBattleLogService;
}  // namespace cb::domain

namespace cb::battle {

class UICardHands;

// What the loop keeps of its handlers: they live as long as the loop. ReleaseBattle drops what
// they hold of a battle that ended without BattleEnd.
class IBattleHandlerSet {
public:
    virtual ~IBattleHandlerSet() = default;
    virtual void ReleaseBattle() = 0;
    // ReleaseBattle, then the state of a new set for the same loop; false when there is none.
    virtual bool StartOver() { return false; }
    // Points every handler at another context (between battles); false when the set cannot.
    virtual bool Rebind(IBattleLoopContext&) { return false; }
};

// Made per battle: its storage is kept per thread for the next battle's loop.
class BattleLoop final : public IBattleLoop, public platform::async::KeptStorage<BattleLoop, 2> {
public:
    using TurnPhase = BattleTurnPhase;
    using BattleOutcome = BattleLoopOutcome;
    static constexpr float BUDDY_TURN_PACING = 0.7f;

    BattleLoop(IBattleLoopContext& context, std::unique_ptr<BattleEventBus> bus, std::unique_ptr<IBattleHandlerSet> handlers = nullptr);
    ~BattleLoop() override;
    BattleLoop(const BattleLoop&) = delete;
    BattleLoop& operator=(const BattleLoop&) = delete;

    // ---- IBattleLoop
    TurnPhase CurrentPhase() const override { return _currentPhase; }
    bool AllyInputOpen() const override { return _allyInputOpen; }
    bool IsRunning() const override { return _isRunning; }
    platform::async::Task<void> RunBattle(platform::async::CancellationToken ct, bool resume) override;
    void NotifyDefeat() override;
    void NotifyVictory() override;
    void EndPlayerTurn() override;
    platform::async::Task<void> FireDeferredBattleEnd() override;
    // Refused while the battle runs, while an event is being dispatched, and for handlers that
    // cannot start over.
    bool StartOver() override;
    // Points the loop and its handlers at another context, for that context's next battle: a loop
    // started over (and so as a new one) serves a new context as one made over it would. Refused
    // while the battle runs or an event is being dispatched, and for handlers that cannot.
    bool Rebind(IBattleLoopContext& context);

    // The round in progress, from 1.
    int32_t TurnCount() const { return _turnCount + 1; }
    BattleOutcome Outcome() const { return _outcome; }
    std::optional<BattleLoopOutcome> KeptOutcome() const override { return _outcome; }
    // No living enemy and no battle wave still to come.
    bool FieldCleared() const;
    bool HasSpirits() const;
    BattleEventBus& Bus() const { return *_bus; }

private:
    platform::async::Task<void> RunRound(platform::async::CancellationToken c);
    // Holds a cleared field until the victory cancels the battle's token (asked only when cleared).
    platform::async::Task<void> HoldForVictory(platform::async::CancellationToken c);
    const domain::AllyRoundOrder::Order& BuildAllyOrder();
    platform::async::Task<void> TurnStartFlow(const platform::async::CancellationToken& c);
    platform::async::Task<void> TurnStartAfter(platform::async::Task<void> pending, bool thenIntents, GameBattleHandler* facade);
    void FinishTurnStart(GameBattleHandler* facade);
    // The enemies' intents, one after another; without a coroutine frame while each is set at once.
    // The field is read anew unless `fieldRead`: the living enemies were just read and nothing
    // that could change them has run since.
    platform::async::Task<void> SetIntents(bool fieldRead = false);
    platform::async::Task<void> SetIntentsFrom(size_t first);
    platform::async::Task<void> SetIntentsAfter(platform::async::Task<void> pending, size_t next);
    static void LogIntentFailure(const std::exception_ptr& failure);
    platform::async::Task<void> PlayerPhase(const platform::async::CancellationToken& c);
    // One step of the player's phase: the staging, the turn's start, the input window with the
    // turn's end.
    platform::async::Task<void> PlayerPhaseStep(size_t step, UICardHands* hands, const platform::async::CancellationToken& c);
    // The hero's turn's end: its telemetry, the hand's cards leaving, PlayerTurnEnd.
    platform::async::Task<void> PlayerTurnEnd(UICardHands* hands, const platform::async::CancellationToken& c);
    platform::async::Task<void> SpiritPhase(platform::async::CancellationToken c);
    // The code is read before the first wait: the phase keeps its own copy.
    platform::async::Task<void> BuddyPhase(std::string_view buddyCode, platform::async::CancellationToken c);
    // The input window; a window that ends at once completes without a coroutine frame.
    platform::async::Task<void> AllyTurnWindow(std::string_view buddyCode, const platform::async::CancellationToken& c);
    platform::async::Task<void> AllyTurnWindowEnd(platform::async::Task<void> window, std::string_view buddyCode);
    void NoteWindowEnd(const platform::async::Task<void>& window, std::string_view buddyCode);
    // The ally's input until the turn ends, then the job queue and the cards left in hand; its
    // end is noted as a window's. For the hero, the turn's end follows in the same frame.
    platform::async::Task<void> AwaitTurnEndThenClose(std::string_view buddyCode, bool thenPlayerTurnEnd, UICardHands* hands,
                                                      platform::async::CancellationToken c);
    platform::async::Task<void> CloseAllyInput(const platform::async::CancellationToken& c);
    platform::async::Task<void> RemainOnHandsAfter(platform::async::Task<void> queue, platform::async::CancellationToken c);
    platform::async::Task<void> WaitJobQueue(const platform::async::CancellationToken& c);
    platform::async::Task<void> WaitJobQueueDrained(GameBattleHandler& facade, platform::async::CancellationToken c);
    // The table is the one the caller has just read off the context (null: none).
    platform::async::Task<void> RemainOnHands(UICardHands* hands, const platform::async::CancellationToken& c);
    platform::async::Task<void> EnemyPhaseEnter(const platform::async::CancellationToken& c);
    platform::async::Task<void> EnemyPhase(const platform::async::CancellationToken& c);
    // Where the enemy phase goes on: its start event, the snapshot, the actions (from an enemy's
    // place), the end event (after the job queue), the next moves.
    enum class EnemyStep : uint8_t { TurnStart, Snapshot, Actions, TurnEnd, NextMoves };
    platform::async::Task<void> EnemyPhaseFrom(EnemyStep from, size_t next, domain::IBattleLogService* battleLog,
                                     const platform::async::CancellationToken& c);
    // Empty when the step ended at once and well, so the phase goes on in place; otherwise what
    // the phase returns: the step itself when it failed or was cancelled, else the rest of the
    // phase from `then` once the step ends.
    platform::async::Task<void> EnemyPhaseUnlessDone(platform::async::Task<void>& step, EnemyStep then, size_t next, domain::IBattleLogService* battleLog,
                                           const platform::async::CancellationToken& c);
    platform::async::Task<void> EnemyPhaseAfter(platform::async::Task<void> pending, EnemyStep then, size_t next, domain::IBattleLogService* battleLog,
                                      platform::async::CancellationToken c);
    void TurnEndFlow();
    // The table is the one the phase read off the context as it began (null: none).
    void EnableAllyInput(bool player, UICardHands* hands);
    void SnapshotEnemies();
    // The acting enemies from the living ones already read into _alive.
    void TakeActingEnemies();
    platform::async::Task<void> FireBattleEnd();
    // Closes a buddy's turn that the battle's end interrupted (nothing when none is open).
    void ReleaseOpenBuddyTurn();

    IBattleLoopContext* _context;
    std::unique_ptr<BattleEventBus> _bus;
    std::unique_ptr<IBattleHandlerSet> _handlers;
    TurnPhase _currentPhase = TurnPhase::None;
    bool _allyInputOpen = false;
    bool _isRunning = false;
    // The running battle's source, held in place: a battle made per fight allocates none for it.
    std::optional<platform::async::CancellationTokenSource> _battleCts;
    platform::async::CompletionSource<void> _endTurnSignal;
    BattleOutcome _outcome = BattleOutcome::None;
    int32_t _turnCount = 0;
    bool _battleEndFired = false;
    // A buddy's turn began and its end has not run: a battle that stops inside the turn (the
    // last enemy falls to the buddy's card, the hero dies, the battle is cancelled) still hands
    // the buddy's piles back and the hero's mana and draw return for the next battle.
    bool _buddyTurnOpen = false;

    // Reused from round to round, so a steady round allocates no lists.
    // The room the lists below take at a battle's start (storage kept from an earlier battle's
    // loop when there is some; a larger battle grows them as usual).
    static constexpr size_t kKeptAllies = 4;
    static constexpr size_t kKeptEnemies = 8;
    static constexpr size_t kKeptHandCards = 16;
    domain::AllyRoundOrder::Order _roundOrder;
    domain::AllyRoundOrder::Order _playerOnly;
    std::vector<platform::engine::Ref<domain::Enemy>> _actingEnemies;
    // The living enemies of the walk in progress (reused; filled just before each walk).
    std::vector<domain::Creature*> _alive;
    // Whether each acting enemy was stunned as its turn ended, a byte an enemy: the walk reads
    // and writes them without the shift and mask of a packed list.
    std::vector<unsigned char> _stunnedAfter;
    std::vector<domain::Card*> _cards;
};

}  // namespace cb::battle
