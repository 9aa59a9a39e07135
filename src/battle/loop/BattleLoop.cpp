#include "battle/loop/BattleLoop.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "battle/loop/StepSequence.h"
#include "battle/queue/GameBattleHandler.h"
#include "battle/table/HandCard.h"
#include "battle/table/KeptBattleLists.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/ally/SpiritHandler.h"
#include "managers/observer/IObserverService.h"
#include "managers/tutorial/TutorialSignalHub.h"
#include "platform/async/Awaitables.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "tables/schema/SheetEnums.h"

namespace cb::battle {
namespace {

constexpr std::string_view kStunCode = "Stun";

domain::Enemy* EnemyOf(domain::Creature* creature) { return creature ? creature->AsEnemy() : nullptr; }

void EmitBattleTrigger(const IBattleLoopContext& context, tables::BattleTrigger trigger) {
    if (managers::IObserverService* observer = context.Observer()) {
        domain::BattleTriggerEvent event;
        event.Type = trigger;
        observer->EmitBattleTrigger(event);
    }
}

// Ends with a cancellation once the token is cancelled (at once when it already is).
platform::async::Task<void> UntilCancelled(platform::async::CancellationToken c) {
    platform::async::CompletionSource<void> held;
    auto registration = c.Register([held, c]() mutable { held.TrySetCanceled(c); });
    auto wait = held.Task();
    co_await platform::async::PassCancel(wait);
}

}  // namespace

BattleLoop::BattleLoop(IBattleLoopContext& context, std::unique_ptr<BattleEventBus> bus, std::unique_ptr<IBattleHandlerSet> handlers)
    : _context(&context),
      _bus(bus ? std::move(bus) : std::make_unique<BattleEventBus>()),
      _handlers(std::move(handlers)) {
    _endTurnSignal.TrySetResult();
    // Every battle makes a loop: its lists take the storage an earlier battle's loop kept.
    KeptBattleLists<domain::AllyActor>::Lend(_roundOrder, kKeptAllies);
    KeptBattleLists<platform::engine::Ref<domain::Enemy>>::Lend(_actingEnemies, kKeptEnemies);
    KeptBattleLists<domain::Creature*>::Lend(_alive, kKeptEnemies);
    KeptBattleLists<unsigned char>::Lend(_stunnedAfter, kKeptEnemies);
    KeptBattleLists<domain::Card*>::Lend(_cards, kKeptHandCards);
}

BattleLoop::~BattleLoop() {
    if (_battleCts) _battleCts->Cancel();
    if (_handlers) _handlers->ReleaseBattle();
    KeptBattleLists<domain::AllyActor>::Keep(_roundOrder);
    KeptBattleLists<platform::engine::Ref<domain::Enemy>>::Keep(_actingEnemies);
    KeptBattleLists<domain::Creature*>::Keep(_alive);
    KeptBattleLists<unsigned char>::Keep(_stunnedAfter);
    KeptBattleLists<domain::Card*>::Keep(_cards);
}

bool BattleLoop::StartOver() {
    if (_isRunning || _bus->ReactiveDepth() != 0 || !_handlers) return false;
    // What the destructor does first.
    if (_battleCts) _battleCts->Cancel();
    if (!_handlers->StartOver()) return false;
    // Then every member as the constructor leaves it; the lists keep their storage.
    _battleCts.reset();
    _currentPhase = TurnPhase::None;
    _allyInputOpen = false;
    // A completed signal held here alone is completed again in its own storage.
    _endTurnSignal.Reset();
    _endTurnSignal.TrySetResult();
    _outcome = BattleOutcome::None;
    _turnCount = 0;
    _battleEndFired = false;
    _buddyTurnOpen = false;
    _roundOrder.clear();
    // The hero-only order names nobody but the hero, the same for every battle: it stays, so a
    // battle without a roster makes no order of its own.
    _actingEnemies.clear();
    _alive.clear();
    _stunnedAfter.clear();
    _cards.clear();
    return true;
}

bool BattleLoop::Rebind(IBattleLoopContext& context) {
    if (_isRunning || _bus->ReactiveDepth() != 0 || !_handlers || !_handlers->Rebind(context)) return false;
    _context = &context;
    return true;
}

bool BattleLoop::FieldCleared() const {
    // The field counts its living enemies without making a list.
    const domain::IEnemyField* field = _context->GameProceduralMapHandler();
    if (field ? field->AliveEnemyCount() > 0 : !_context->AliveEnemies().empty()) return false;
    return !(field && field->HasPendingBattleWave());
}

bool BattleLoop::HasSpirits() const {
    const domain::SpiritHandler* spirits = _context->Spirits();
    return spirits && spirits->HasSpirit();
}

void BattleLoop::NotifyVictory() {
    _outcome = BattleOutcome::Victory;
    if (_battleCts) _battleCts->Cancel();
}

void BattleLoop::NotifyDefeat() {
    _outcome = BattleOutcome::Defeat;
    if (_battleCts) _battleCts->Cancel();
}

void BattleLoop::EndPlayerTurn() { _endTurnSignal.TrySetResult(); }

platform::async::Task<void> BattleLoop::FireDeferredBattleEnd() {
    if (_battleEndFired) return platform::async::Task<void>::CompletedTask();
    return FireBattleEnd();
}

platform::async::Task<void> BattleLoop::FireBattleEnd() {
    _battleEndFired = true;
    return _bus->Fire(BattleEvent::BattleEnd, BattleEventCtx::None(), platform::async::CancellationToken::None());
}

platform::async::Task<void> BattleLoop::RunBattle(platform::async::CancellationToken ct, bool resume) {
    if (_battleCts) _battleCts->Cancel();
    _battleCts.emplace(platform::async::CancellationTokenSource::CreateLinkedTokenSource({ct}));
    const platform::async::CancellationToken c = _battleCts->Token();
    if (!resume) {
        _turnCount = 0;
        _battleEndFired = false;
    }
    if (FieldCleared()) {
        // Its hold for victory would wait for ever: no battle on an empty field.
        _outcome = BattleOutcome::Error;
        log::Error("[BattleLoop] 적이 없는 필드에서는 전투를 시작하지 않습니다 (no enemy on the field, the battle does not start)");
        if (_handlers) _handlers->ReleaseBattle();
        co_return;
    }
    _outcome = BattleOutcome::None;
    _isRunning = true;
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        if (!resume) { auto awaited = _bus->Fire(BattleEvent::BattleStart, BattleEventCtx::None(), c); co_await awaited; }
        while (_outcome == BattleOutcome::None) {
            auto round = RunRound(c);
            // A battle usually ends by cancelling its round: read off its status, never thrown.
            co_await platform::async::Settled(round);
            if (round.IsCanceled()) {
                cancelled = true;
                break;
            }
            co_await round;
        }
    } catch (const platform::async::OperationCanceledException&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (cancelled) {
        _allyInputOpen = false;
        if (_outcome == BattleOutcome::Victory)
            if (IBattleTelemetry* telemetry = _context->Telemetry()) telemetry->FlushRoundOnVictory();
    }
    _isRunning = false;
    _currentPhase = TurnPhase::None;
    ReleaseOpenBuddyTurn();
    if (_outcome != BattleOutcome::Defeat && !_battleEndFired && !ct.IsCancellationRequested()) {
        auto end = FireBattleEnd();
        co_await end;
    } else if (ct.IsCancellationRequested() && _handlers) {
        // Ended from outside without BattleEnd: nothing of this battle stays subscribed.
        _handlers->ReleaseBattle();
    }
    if (failure) std::rethrow_exception(failure);
}

platform::async::Task<void> BattleLoop::RunRound(platform::async::CancellationToken c) {
    c.ThrowIfCancellationRequested();
    { auto awaited = _bus->Fire(BattleEvent::TurnStart, BattleEventCtx::None(), c); co_await platform::async::PassCancel(awaited); }
    { auto awaited = TurnStartFlow(c); co_await platform::async::PassCancel(awaited); }
    // A copy: the roster may latch again while the actors of this round act.
    _roundOrder = BuildAllyOrder();
    for (size_t i = 0; i < _roundOrder.size(); ++i) {
        if (FieldCleared()) { auto awaited = HoldForVictory(c); co_await platform::async::PassCancel(awaited); }
        const domain::AllyActor& actor = _roundOrder[i];
        if (actor.IsPlayer()) {
            _currentPhase = TurnPhase::Player;
            { auto awaited = PlayerPhase(c); co_await platform::async::PassCancel(awaited); }
            if (FieldCleared()) { auto awaited = HoldForVictory(c); co_await platform::async::PassCancel(awaited); }
            if (HasSpirits()) {
                _currentPhase = TurnPhase::Spirit;
                { auto awaited = SpiritPhase(c); co_await platform::async::PassCancel(awaited); }
            }
        } else if (!_context->IsBuddyDead(*actor.BuddyCode)) {
            _currentPhase = TurnPhase::Buddy;
            { auto awaited = BuddyPhase(*actor.BuddyCode, c); co_await platform::async::PassCancel(awaited); }
        }
    }
    if (FieldCleared()) { auto awaited = HoldForVictory(c); co_await platform::async::PassCancel(awaited); }
    _currentPhase = TurnPhase::Enemy;
    if (UICardHands* hands = HandTableOf(*_context)) hands->EnterAutoTurnPhase(AutoTurnPhase::Enemy, {});
    { auto awaited = EnemyPhaseEnter(c); co_await platform::async::PassCancel(awaited); }
    { auto awaited = EnemyPhase(c); co_await platform::async::PassCancel(awaited); }
    _currentPhase = TurnPhase::None;
    { auto awaited = _bus->Fire(BattleEvent::TurnEnd, BattleEventCtx::None(), c); co_await platform::async::PassCancel(awaited); }
    TurnEndFlow();
    ++_turnCount;
    if (FieldCleared()) NotifyVictory();
}

platform::async::Task<void> BattleLoop::HoldForVictory(platform::async::CancellationToken c) { return UntilCancelled(std::move(c)); }

const domain::AllyRoundOrder::Order& BattleLoop::BuildAllyOrder() {
    if (IAllyRoster* roster = _context->AllyRoster()) return roster->LatchAllyOrder();
    // Made only for a battle without a roster.
    if (_playerOnly.empty()) _playerOnly = domain::AllyRoundOrder::Build(nullptr);
    return _playerOnly;
}

platform::async::Task<void> BattleLoop::TurnStartFlow(const platform::async::CancellationToken& c) {
    // Without a coroutine frame while every wait ends at once; a failure, thrown here or ending
    // a step, ends the flow's task as it would a coroutine's.
    try {
        _context->CollectAliveEnemies(_alive);
        for (domain::Creature* creature : _alive)
            if (auto* enemy = EnemyOf(creature)) enemy->GetRTDHandler().Clear();
        UICardHands* hands = HandTableOf(*_context);
        if (hands) {
            hands->RefreshHandGray();
            hands->RoundStart();
        }
        GameBattleHandler* facade = _context->BattleHandler();
        // Only a reserved card's behaviours can change the field before the intents are set.
        const bool reserved = facade && !facade->NextTurnReservations().empty();
        if (reserved) {
            auto reservations = facade->ExecuteNextTurnReservationsAsync(c);
            if (!reservations.IsCompletedSuccessfully()) {
                if (reservations.IsCompleted()) return reservations;
                return TurnStartAfter(std::move(reservations), true, facade);
            }
        }
        auto intents = SetIntents(!reserved);
        if (!intents.IsCompletedSuccessfully()) {
            if (intents.IsCompleted()) return intents;
            return TurnStartAfter(std::move(intents), false, facade);
        }
        FinishTurnStart(facade);
        return platform::async::Task<void>::CompletedTask();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

platform::async::Task<void> BattleLoop::TurnStartAfter(platform::async::Task<void> pending, bool thenIntents, GameBattleHandler* facade) {
    co_await platform::async::PassCancel(pending);
    if (thenIntents) { auto awaited = SetIntents(); co_await platform::async::PassCancel(awaited); }
    FinishTurnStart(facade);
}

void BattleLoop::FinishTurnStart(GameBattleHandler* facade) {
    if (facade) facade->OnTurnStart.Raise();
    EmitBattleTrigger(*_context, tables::BattleTrigger::TurnStart);
    if (facade && facade->TurnCount() == 1) _context->RaiseRoomReady();
}

platform::async::Task<void> BattleLoop::SetIntents(bool fieldRead) {
    // Awaited, so every intent stands before the allies act; one enemy's failure is logged and
    // does not keep the others from theirs; a cancellation ends the walk.
    if (fieldRead) TakeActingEnemies();
    else SnapshotEnemies();
    return SetIntentsFrom(0);
}

platform::async::Task<void> BattleLoop::SetIntentsFrom(size_t first) {
    for (size_t i = first; i < _actingEnemies.size(); ++i) {
        domain::Enemy* enemy = _actingEnemies[i].Get();
        if (!enemy) continue;
        platform::async::Task<void> intent;
        try {
            intent = enemy->SetProphesy();
        } catch (const platform::async::OperationCanceledException&) {
            return platform::async::Task<void>::FromException(std::current_exception());
        } catch (...) {
            LogIntentFailure(std::current_exception());
            continue;
        }
        if (intent.IsCompletedSuccessfully()) continue;
        if (!intent.IsCompleted()) return SetIntentsAfter(std::move(intent), i + 1);
        std::exception_ptr failure = intent.Exception();
        if (intent.IsCanceled()) return platform::async::Task<void>::FromException(std::move(failure));
        LogIntentFailure(failure);
    }
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<void> BattleLoop::SetIntentsAfter(platform::async::Task<void> pending, size_t next) {
    try {
        co_await pending;
    } catch (const platform::async::OperationCanceledException&) {
        throw;
    } catch (...) {
        LogIntentFailure(std::current_exception());
    }
    auto rest = SetIntentsFrom(next);
    co_await rest;
}

void BattleLoop::LogIntentFailure(const std::exception_ptr& failure) {
    log::Error("[BattleLoop] 적 의도 설정 실패 (an intent could not be set): " + platform::async::DescribeException(failure));
}

void BattleLoop::SnapshotEnemies() {
    _context->CollectAliveEnemies(_alive);
    TakeActingEnemies();
}

void BattleLoop::TakeActingEnemies() {
    // Taken twice a round over what is mostly the same field: a handle that still holds the
    // enemy now standing at its place is kept as it is, the rest are made anew.
    size_t count = 0;
    for (domain::Creature* creature : _alive) {
        domain::Enemy* enemy = EnemyOf(creature);
        if (!enemy) continue;
        if (count == _actingEnemies.size()) _actingEnemies.emplace_back(enemy);
        else if (!_actingEnemies[count].Is(enemy)) _actingEnemies[count] = platform::engine::Ref<domain::Enemy>(enemy);
        ++count;
    }
    _actingEnemies.resize(count);
}

void BattleLoop::EnableAllyInput(bool player, UICardHands* hands) {
    // Enabling the actor's input refreshes every hand card's gray state itself.
    if (hands) hands->EnableActorInput();
    if (player)
        if (managers::TutorialSignalHub* tutorial = _context->Tutorial())
            tutorial->Emit(managers::SignalKey::Turn(managers::TurnPhaseKind::Player));
    if (managers::IObserverService* observer = _context->Observer()) {
        if (player) observer->EmitMetaTrigger(managers::MetaTrigger::PlayerTurnStart);
        observer->EmitMetaTrigger(managers::MetaTrigger::AllyTurnStart);
    }
}

platform::async::Task<void> BattleLoop::PlayerPhase(const platform::async::CancellationToken& c) {
    // Three steps, each awaited before the next; without a coroutine frame while each ends at
    // once. A throw ends the phase's task as it would a coroutine's.
    try {
        _endTurnSignal.Reset();
        UICardHands* hands = HandTableOf(*_context);
        if (hands) {
            hands->EnterAutoTurnPhase(AutoTurnPhase::Player, {});
            hands->StashActorHand();
        }
        return RunSteps(3, [this, hands, c](size_t step) -> platform::async::Task<void> {
            try {
                return PlayerPhaseStep(step, hands, c);
            } catch (...) {
                return platform::async::Task<void>::FromException(std::current_exception());
            }
        });
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

platform::async::Task<void> BattleLoop::PlayerPhaseStep(size_t step, UICardHands* hands, const platform::async::CancellationToken& c) {
    switch (step) {
        case 0:
            if (IAllyRoster* roster = _context->AllyRoster()) return roster->StagePlayerFront(c);
            return platform::async::Task<void>::CompletedTask();
        case 1:
            if (hands) hands->PlayerTurnStart();
            return _bus->Fire(BattleEvent::PlayerTurnStart, BattleEventCtx::None(), c);
        default:
            _allyInputOpen = true;
            EnableAllyInput(true, hands);
            // A window the hero has still to end waits in one frame that then ends the turn too;
            // a turn already ended closes its window and ends, each at once unless it waits.
            if (!_endTurnSignal.IsCompleted()) return AwaitTurnEndThenClose({}, true, hands, c);
            return RunSteps(2, [this, hands, c](size_t part) { return part == 0 ? AllyTurnWindow({}, c) : PlayerTurnEnd(hands, c); });
    }
}

platform::async::Task<void> BattleLoop::PlayerTurnEnd(UICardHands* hands, const platform::async::CancellationToken& c) {
    if (IBattleTelemetry* telemetry = _context->Telemetry()) telemetry->CaptureAllyTurnEnd({});
    if (hands) hands->Sort().RemoveAllHandCards();
    return _bus->Fire(BattleEvent::PlayerTurnEnd, BattleEventCtx::None(), c);
}

platform::async::Task<void> BattleLoop::SpiritPhase(platform::async::CancellationToken c) {
    { auto awaited = _bus->Fire(BattleEvent::SpiritTurnStart, BattleEventCtx::None(), c); co_await platform::async::PassCancel(awaited); }
    { auto awaited = WaitJobQueue(c); co_await platform::async::PassCancel(awaited); }
    { auto awaited = _bus->Fire(BattleEvent::SpiritTurnEnd, BattleEventCtx::None(), c); co_await platform::async::PassCancel(awaited); }
}

platform::async::Task<void> BattleLoop::BuddyPhase(std::string_view buddyCode, platform::async::CancellationToken c) {
    // The turn's start and its end carry the same payload: one copy of the code serves both and
    // the phase's own reads.
    // The buddy's shown name is looked up once, for the hand's label and the turn's payload. The
    // payload reads it where it is kept: the hand's label, which only a phase's start changes,
    // or else this frame.
    BattleEventCtx actor = BattleEventCtx::ForBuddyActor(std::string(buddyCode));
    const std::string& code = *actor.BuddyActorCode;
    _endTurnSignal.Reset();
    IAllyRoster* roster = _context->AllyRoster();
    std::string name = roster ? roster->GetDisplayName(code) : std::string();
    // Read once for the phase: a context's table stays the same through its battle.
    UICardHands* const hands = HandTableOf(*_context);
    if (hands) {
        hands->EnterAutoTurnPhase(AutoTurnPhase::Buddy, roster ? std::move(name) : code);
        hands->StashActorHand();
        if (roster) actor.BuddyActorName = hands->AutoTurnBuddyName();
    } else if (roster) {
        actor.BuddyActorName = name;
    }
    // Unscaled: a raised game speed does not shorten the pause between two allies. The pause is
    // the scheduler's unscaled timer awaited in this frame (the time service's UnscaledDelay is
    // that same wait in a coroutine of its own); a cancelled pause ends the phase cancelled,
    // without a throw.
    if (std::exception_ptr ended = co_await platform::async::SettledDelay(BUDDY_TURN_PACING, platform::async::DelayType::Unscaled, c)) {
        auto cancelled = platform::async::Task<void>::FromException(std::move(ended));
        co_await platform::async::PassCancel(cancelled);
    }
    _buddyTurnOpen = true;
    { auto awaited = _bus->Fire(BattleEvent::BuddyTurnStart, actor, c); co_await platform::async::PassCancel(awaited); }
    _allyInputOpen = true;
    EnableAllyInput(false, hands);
    { auto awaited = AllyTurnWindow(code, c); co_await platform::async::PassCancel(awaited); }
    if (IBattleTelemetry* telemetry = _context->Telemetry()) telemetry->CaptureAllyTurnEnd(code);
    { auto awaited = _bus->Fire(BattleEvent::BuddyTurnEnd, actor, c); co_await platform::async::PassCancel(awaited); }
    _buddyTurnOpen = false;
}

void BattleLoop::ReleaseOpenBuddyTurn() {
    if (!_buddyTurnOpen) return;
    _buddyTurnOpen = false;
    if (IAllyRoster* roster = _context->AllyRoster()) roster->ReleaseActiveTurn();
}

platform::async::Task<void> BattleLoop::AllyTurnWindow(std::string_view buddyCode, const platform::async::CancellationToken& c) {
    // A window the ally has still to end waits in one frame that notes its own end; a turn
    // already ended closes at once unless its job queue waits.
    if (!_endTurnSignal.IsCompleted()) return AwaitTurnEndThenClose(buddyCode, false, nullptr, c);
    auto window = CloseAllyInput(c);
    if (!window.IsCompleted()) return AllyTurnWindowEnd(std::move(window), buddyCode);
    NoteWindowEnd(window, buddyCode);
    return window;
}

platform::async::Task<void> BattleLoop::AllyTurnWindowEnd(platform::async::Task<void> window, std::string_view buddyCode) {
    // A branch on the window's end rather than a catch and rethrow: the battle's end cancels it.
    co_await platform::async::Settled(window);
    NoteWindowEnd(window, buddyCode);
    co_await platform::async::PassCancel(window);
}

void BattleLoop::NoteWindowEnd(const platform::async::Task<void>& window, std::string_view buddyCode) {
    if (window.IsCanceled() && _outcome == BattleOutcome::Victory)
        if (IBattleTelemetry* telemetry = _context->Telemetry()) telemetry->CloseRoundOnVictory(buddyCode);
}

platform::async::Task<void> BattleLoop::AwaitTurnEndThenClose(std::string_view buddyCode, bool thenPlayerTurnEnd, UICardHands* hands,
                                                            platform::async::CancellationToken c) {
    // Each wait's end is noted before it is passed on: a cancelled wait ends the window, and
    // the window is noted just as it ends, as a caller awaiting it would note it.
    {
        // The signal is reset only when a phase begins, never while its window waits, and the
        // token lives in this frame: the registration, ended with the wait, holds neither.
        const platform::async::CancellationToken* token = &c;
        auto registration = c.Register([this, token] { _endTurnSignal.TrySetCanceled(*token); });
        co_await _endTurnSignal.Settled();
        // Complete by now: its task is made without a frame.
        auto wait = _endTurnSignal.Task();
        NoteWindowEnd(wait, buddyCode);
        co_await platform::async::PassCancel(wait);
    }
    auto close = CloseAllyInput(c);
    if (!close.IsCompleted()) co_await platform::async::Settled(close);
    NoteWindowEnd(close, buddyCode);
    co_await platform::async::PassCancel(close);
    if (!thenPlayerTurnEnd) co_return;
    auto end = PlayerTurnEnd(hands, c);
    co_await platform::async::PassCancel(end);
}

platform::async::Task<void> BattleLoop::CloseAllyInput(const platform::async::CancellationToken& c) {
    _allyInputOpen = false;
    UICardHands* hands = HandTableOf(*_context);
    if (hands) hands->DisablePlayerInput();
    auto queue = WaitJobQueue(c);
    if (queue.IsCompletedSuccessfully()) return RemainOnHands(hands, c);
    if (queue.IsCompleted()) return queue;
    return RemainOnHandsAfter(std::move(queue), c);
}

platform::async::Task<void> BattleLoop::RemainOnHandsAfter(platform::async::Task<void> queue, platform::async::CancellationToken c) {
    co_await platform::async::PassCancel(queue);
    { auto awaited = RemainOnHands(HandTableOf(*_context), c); co_await platform::async::PassCancel(awaited); }
}

platform::async::Task<void> BattleLoop::WaitJobQueue(const platform::async::CancellationToken& c) {
    GameBattleHandler* facade = _context->BattleHandler();
    if (!facade) return platform::async::Task<void>::CompletedTask();
    if (!facade->IsExecuting() && facade->JobCount() == 0) {
        // Nothing runs or waits: the flush completes the wait at once, so no listener is needed.
        facade->FlushIfEmpty();
        if (c.IsCancellationRequested()) return platform::async::Task<void>::FromCanceled(c);
        return platform::async::Task<void>::CompletedTask();
    }
    return WaitJobQueueDrained(*facade, c);
}

platform::async::Task<void> BattleLoop::WaitJobQueueDrained(GameBattleHandler& facade, platform::async::CancellationToken c) {
    platform::async::CompletionSource<void> drained;
    auto registration = c.Register([drained, c]() mutable { drained.TrySetCanceled(c); });
    auto subscription = facade.OnExecuteComplete.Subscribe([drained]() mutable { drained.TrySetResult(); });
    facade.FlushIfEmpty();
    auto wait = drained.Task();
    co_await platform::async::PassCancel(wait);
}

platform::async::Task<void> BattleLoop::RemainOnHands(UICardHands* hands, const platform::async::CancellationToken& c) {
    if (!hands) return platform::async::Task<void>::CompletedTask();
    // Most hands hold no card that acts as it stays: each step would then end at once having
    // changed nothing, so none is made.
    const auto& held = hands->Sort().HandCards();
    const auto acts = [](domain::IHandCard* handCard) {
        const domain::Card* card = handCard ? handCard->GetCard() : nullptr;
        return card && !card->Behaviors(domain::CardTiming::RemainOnHands).empty();
    };
    if (std::none_of(held.begin(), held.end(), acts)) return platform::async::Task<void>::CompletedTask();
    _cards.clear();
    for (domain::IHandCard* handCard : held)
        if (domain::Card* card = handCard ? handCard->GetCard() : nullptr) _cards.push_back(card);
    // By index over the loop's own copy: a card's reaction may change the hand.
    return RunSteps(_cards.size(), [this, c](size_t i) { return _cards[i]->RemainOnHandsAsync(_context, c); });
}

platform::async::Task<void> BattleLoop::EnemyPhaseEnter(const platform::async::CancellationToken& c) {
    _context->CollectAliveEnemies(_alive);
    for (domain::Creature* creature : _alive)
        if (auto* enemy = EnemyOf(creature)) enemy->RemoveProphesy();
    if (IAllyRoster* roster = _context->AllyRoster()) return roster->StageNextRoundFirstActor(c);
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<void> BattleLoop::EnemyPhase(const platform::async::CancellationToken& c) {
    // Without a coroutine frame while every step ends at once; the first step that waits hands
    // the rest to EnemyPhaseAfter.
    return EnemyPhaseFrom(EnemyStep::TurnStart, 0, nullptr, c);
}

platform::async::Task<void> BattleLoop::EnemyPhaseFrom(EnemyStep from, size_t next, domain::IBattleLogService* battleLog,
                                             const platform::async::CancellationToken& c) {
    // A failure, thrown here or ending a step, ends the phase's task as it would a coroutine's.
    try {
        switch (from) {
            case EnemyStep::TurnStart: {
                auto start = _bus->Fire(BattleEvent::EnemyTurnStart, BattleEventCtx::None(), c);
                if (auto rest = EnemyPhaseUnlessDone(start, EnemyStep::Snapshot, 0, nullptr, c); rest.IsValid()) return rest;
                [[fallthrough]];
            }
            case EnemyStep::Snapshot:
                if (managers::TutorialSignalHub* tutorial = _context->Tutorial())
                    tutorial->Emit(managers::SignalKey::Turn(managers::TurnPhaseKind::Enemy));
                SnapshotEnemies();
                battleLog = _context->Log();
                next = 0;
                [[fallthrough]];
            case EnemyStep::Actions:
                for (size_t i = next; i < _actingEnemies.size(); ++i) {
                    // A battle decided by an earlier enemy's action (the hero fell, the revive
                    // flow took over) ends the phase here: an action may finish without waiting
                    // on the cancelled token, and the next enemy would act on an empty field.
                    if (c.IsCancellationRequested()) return platform::async::Task<void>::FromCanceled(c);
                    // An enemy that died (or was removed) before its place does not act.
                    domain::Enemy* enemy = _actingEnemies[i].Get();
                    if (!enemy || !enemy->IsAlive()) continue;
                    if (domain::Buff* stun = enemy->BuffHandler().GetBuff(kStunCode)) {
                        if (battleLog) battleLog->RecordActionSkipped(enemy, stun);
                        continue;
                    }
                    auto action = enemy->ExecuteBehaviorAsync(c);
                    if (auto rest = EnemyPhaseUnlessDone(action, EnemyStep::Actions, i + 1, battleLog, c); rest.IsValid()) return rest;
                }
                {
                    auto queue = WaitJobQueue(c);
                    if (auto rest = EnemyPhaseUnlessDone(queue, EnemyStep::TurnEnd, 0, battleLog, c); rest.IsValid()) return rest;
                }
                [[fallthrough]];
            case EnemyStep::TurnEnd: {
                _stunnedAfter.resize(_actingEnemies.size());
                for (size_t i = 0; i < _actingEnemies.size(); ++i) {
                    domain::Enemy* enemy = _actingEnemies[i].Get();
                    _stunnedAfter[i] = enemy && enemy->BuffHandler().IsApply(kStunCode);
                }
                auto end = _bus->Fire(BattleEvent::EnemyTurnEnd, BattleEventCtx::None(), c);
                if (auto rest = EnemyPhaseUnlessDone(end, EnemyStep::NextMoves, 0, battleLog, c); rest.IsValid()) return rest;
                [[fallthrough]];
            }
            case EnemyStep::NextMoves:
                for (size_t i = 0; i < _actingEnemies.size(); ++i) {
                    domain::Enemy* enemy = _actingEnemies[i].Get();
                    if (enemy && !_stunnedAfter[i] && enemy->IsAlive()) enemy->NextBehavior();
                }
                break;
        }
        return platform::async::Task<void>::CompletedTask();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

platform::async::Task<void> BattleLoop::EnemyPhaseUnlessDone(platform::async::Task<void>& step, EnemyStep then, size_t next,
                                                   domain::IBattleLogService* battleLog, const platform::async::CancellationToken& c) {
    if (step.IsCompletedSuccessfully()) return {};
    if (step.IsCompleted()) return std::move(step);
    return EnemyPhaseAfter(std::move(step), then, next, battleLog, c);
}

platform::async::Task<void> BattleLoop::EnemyPhaseAfter(platform::async::Task<void> pending, EnemyStep then, size_t next,
                                              domain::IBattleLogService* battleLog, platform::async::CancellationToken c) {
    co_await platform::async::PassCancel(pending);
    auto rest = EnemyPhaseFrom(then, next, battleLog, c);
    co_await platform::async::PassCancel(rest);
}

void BattleLoop::TurnEndFlow() {
    if (GameBattleHandler* facade = _context->BattleHandler()) facade->AddTurn();
    EmitBattleTrigger(*_context, tables::BattleTrigger::TurnEnd);
}

}  // namespace cb::battle
