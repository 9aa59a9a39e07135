#include "battle/autodrive/AutoPlayController.h"

#include <algorithm>
#include <coroutine>
#include <exception>
#include <stdexcept>
#include <string>

#include "battle/queue/GameBattleHandler.h"
#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/creature/Creature.h"
#include "managers/time/ITimeService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::battle {

using domain::Creature;
using tables::CardTargetType;

namespace {

core::IRandomSource& RequiredRandom(const AutoPlayPorts& ports) {
    if (ports.Context == nullptr || ports.Hands == nullptr || ports.Random == nullptr) {
        throw std::invalid_argument("AutoPlayController needs a battle context, a card table and a random source");
    }
    return *ports.Random;
}

// One frame's wait that a stopped run leaves by returning rather than by the wait's cancellation
// exception: every battle's end stops the run, and that throw was a whole unwind per battle.
// Resumes true while the run goes on and false once it was stopped; a scheduler that shuts down
// still ends the wait with the exception.
class FrameUnlessStopped {
public:
    explicit FrameUnlessStopped(const bool& stopped) : _stopped(stopped) {}
    bool await_ready() { return _stopped || _frame.await_ready(); }
    void await_suspend(std::coroutine_handle<> handle) { _frame.await_suspend(handle); }
    bool await_resume() const {
        if (_stopped) return false;
        _frame.await_resume();
        return true;
    }

private:
    const bool& _stopped;
    platform::async::NextFrameAwaiter _frame{platform::async::CancellationToken{}};
};

}  // namespace

AutoPlayController::AutoPlayController(AutoPlayPorts ports, AutoPlayTimings timings)
    : _ports(ports), _timings(timings), _random(RequiredRandom(ports)) {}

AutoPlayController::~AutoPlayController() { StopRun(); }

void AutoPlayController::StopRun() {
    if (_runStop != nullptr) {
        _runStop->Stopped = true;
        _runStop = nullptr;
    }
    _runStarted = false;
}

void AutoPlayController::StartOver(AutoPlayPorts ports, AutoPlayTimings timings) {
    core::IRandomSource& random = RequiredRandom(ports);
    // What the destructor does first: the card and arrow the run showed belong to the battle
    // that ended, so nothing is taken off them.
    StopRun();
    _ports = ports;
    _timings = timings;
    _random = EngineAutoPlayRandom(random);
    _enabled = false;
    _unplayable.clear();
    _resumeAt = 0;
    _presented = nullptr;
    _intentCard = nullptr;
    _needPostExecuteTerm = false;
    _lastHandCount = -1;
    _handGrewAt = 0;
    _plays = 0;
    _decisions = 0;
}

// The checks over a handler read once are inline: the run asks them at every step.
[[gnu::always_inline]] inline AutoDrive AutoPlayController::DriveIn(const GameBattleHandler* battle) const {
    const bool buddyTurn = battle != nullptr && battle->IsBuddyTurn();
    const bool tutorial = _ports.TutorialRunning != nullptr && *_ports.TutorialRunning;
    return AutoDriveGate::Resolve(_enabled, buddyTurn, tutorial);
}

AutoDrive AutoPlayController::Drive() const { return DriveIn(_ports.Context->BattleHandler()); }

void AutoPlayController::SetEnabled(bool on) {
    if (on == _enabled) return;
    _enabled = on;
    if (on) {
        TryStart();
    } else if (Drive() == AutoDrive::Off) {
        Stop();
    }
}

[[gnu::always_inline]] inline bool AutoPlayController::InAllyActorPhase(const GameBattleHandler* battle) {
    return battle != nullptr && battle->IsAllyActorPhase();
}

bool AutoPlayController::InAllyActorPhase() const { return InAllyActorPhase(_ports.Context->BattleHandler()); }

void AutoPlayController::TryStart() {
    if (_runStarted) return;
    // Read once for both checks, as the run does.
    const GameBattleHandler* battle = _ports.Context->BattleHandler();
    if (DriveIn(battle) == AutoDrive::Off || !InAllyActorPhase(battle)) return;
    _runStarted = true;
    // A run is stopped through a flag in its own frame rather than a cancellation source: nothing
    // but the run's own checks ever asks it, and a source with its shared state made and dropped
    // at every actor turn was most of a turn start.
    RunAsync().Forget([](std::exception_ptr error) {
        if (platform::async::IsCancellation(error)) return;  // the usual end, without a rethrow
        try {
            std::rethrow_exception(error);
        } catch (const platform::async::OperationCanceledException&) {
        } catch (const std::exception& e) {
            log::Error(std::string("[AutoPlay] run failed: ") + e.what());
        }
    });
}

void AutoPlayController::Stop() {
    // A run stopped while a card is presented would leave the card and its arrow on screen.
    if (_intentCard != nullptr || _presented != nullptr) {
        ClearIntent();
        ClearPresent();
    }
    StopRun();
}

void AutoPlayController::OnActorTurnStart() {
    _unplayable.clear();
    _lastHandCount = -1;
    // The frame's time: the same at both asks.
    const double now = Now();
    _handGrewAt = now;
    _resumeAt = now + _timings.TurnStartDelaySeconds;
    TryStart();
}

double AutoPlayController::Now() const { return _ports.Time ? _ports.Time->UnscaledTime() : 0.0; }

bool AutoPlayController::IsUserTouching() const {
    // The headless input never reports a touch.
    if (_ports.Input != nullptr && _ports.Input->IsUserTouching()) return true;
    // No card of the table is off its origin (headless, at every ask): the hand is not walked.
    if (_ports.Hands->LiftedCount() == 0) return false;
    // Asked every frame a play waits: the hand's list is read in place rather than card by card
    // through the out-of-line accessor.
    for (const domain::IHandCard* held : _ports.Hands->Sort().HandCards()) {
        const auto* card = static_cast<const HandCard*>(held);
        if (card != nullptr && card != _presented && card->Mode() != domain::HandCardMode::Origin) return true;
    }
    return false;
}

[[gnu::always_inline]] inline bool AutoPlayController::AllyInputOpen(const GameBattleHandler* battle) {
    return battle != nullptr && battle->IsManualAllyTurn();
}

[[gnu::always_inline]] inline bool AutoPlayController::BattleIdle(const GameBattleHandler* battle) {
    return battle == nullptr || (!battle->IsExecuting() && battle->JobCount() < 1);
}

bool AutoPlayController::BattleIdle() const { return BattleIdle(_ports.Context->BattleHandler()); }

void AutoPlayController::EndTurn() {
    if (InAllyActorPhase()) _ports.Hands->AutoEndTurn();
}

bool AutoPlayController::IsInHand(const domain::Card* card) const {
    // Asked after every play: the hand's list is read in place, not card by card through the
    // out-of-line accessor.
    for (const domain::IHandCard* held : _ports.Hands->Sort().HandCards()) {
        const auto* handCard = static_cast<const HandCard*>(held);
        if (handCard != nullptr && handCard->GetCard() == card) return true;
    }
    return false;
}

platform::async::Task<void> AutoPlayController::WaitTerm(float seconds, const RunStop& stop) {
    const double end = Now() + seconds;
    while (Now() < end && !IsUserTouching()) {
        if (!co_await FrameUnlessStopped(stop.Stopped)) co_return;
    }
}

bool AutoPlayController::NoteHandSettled(double now) {
    const int32_t count = _ports.Hands->Sort().Count();
    if (_lastHandCount >= 0 && _lastHandCount < count) _handGrewAt = now;
    _lastHandCount = count;
    return now >= _handGrewAt + _timings.HandSettleSeconds;
}

platform::async::Task<void> AutoPlayController::WaitForHandSettled(const RunStop& stop) {
    while (true) {
        // Named, not a temporary of the co_await: GCC 12 destroys such a temporary twice here.
        FrameUnlessStopped frame(stop.Stopped);
        if (!co_await frame) co_return;
        if (NoteHandSettled(Now())) co_return;
    }
}

std::span<Creature* const> AutoPlayController::ResolveTargets(const CardPlan& plan, const domain::Card& card) const {
    const std::span<Creature* const> enemies = _capture.Enemies();
    const std::span<Creature* const> allies = _capture.Allies();
    const auto valid = [](int32_t i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; };
    switch (card.TargetType()) {
        case CardTargetType::OneAlly:
            if (valid(plan.TargetIndex, allies.size())) return allies.subspan(static_cast<size_t>(plan.TargetIndex), 1);
            return {};
        case CardTargetType::OneTarget:
            if (valid(plan.TargetIndex, enemies.size())) return enemies.subspan(static_cast<size_t>(plan.TargetIndex), 1);
            return enemies.first(enemies.empty() ? 0 : 1);
        case CardTargetType::AllTarget: return enemies;
        default: return {};
    }
}

Creature* AutoPlayController::HesitateTarget(const CardPlan& plan, const domain::Card& card) const {
    if (plan.HesitateTarget < 0) return nullptr;
    const auto index = static_cast<size_t>(plan.HesitateTarget);
    if (card.TargetType() == CardTargetType::OneAlly) {
        return index < _capture.Allies().size() ? _capture.Allies()[index] : nullptr;
    }
    if (card.TargetType() == CardTargetType::OneTarget) {
        return index < _capture.Enemies().size() ? _capture.Enemies()[index] : nullptr;
    }
    return nullptr;
}

Creature* AutoPlayController::ArrowTargetOf(const domain::Card& card, std::span<Creature* const> targets) const {
    switch (card.TargetType()) {
        case CardTargetType::OneAlly: return targets.empty() ? _ports.Context->Caster() : targets.front();
        case CardTargetType::Player: return _ports.Context->Caster();
        case CardTargetType::OneTarget: return targets.empty() ? nullptr : targets.front();
        default: return nullptr;
    }
}

void AutoPlayController::ShowIntent(HandCard& handCard, std::span<Creature* const> targets) {
    domain::Card* card = handCard.GetCard();
    if (card == nullptr) return;
    if (card->TargetType() == CardTargetType::OneTarget && !targets.empty()) {
        _ports.Hands->SetAutoTargetEnemy(targets.front());
    }
    _intentCard = card;
    card->OnHandCardMode(domain::HandCardMode::Use, _ports.Context);
    IAutoPlayStage& stage = _ports.Stage ? *_ports.Stage : _headlessStage;
    stage.PointArrow(handCard, ArrowTargetOf(*card, targets));
}

void AutoPlayController::ClearIntent() {
    IAutoPlayStage& stage = _ports.Stage ? *_ports.Stage : _headlessStage;
    stage.HideArrow();
    if (_intentCard != nullptr) {
        _intentCard->OnHandCardMode(domain::HandCardMode::Origin, _ports.Context);
        _intentCard = nullptr;
    }
    _ports.Hands->TargetHandler().ClearTarget();
}

void AutoPlayController::ClearPresent() {
    if (_presented == nullptr) return;
    IAutoPlayStage& stage = _ports.Stage ? *_ports.Stage : _headlessStage;
    stage.PresentOff(*_presented);
    _presented = nullptr;
}

platform::async::Task<void> AutoPlayController::RunAsync() {
    // Made before the first suspension: the run is reachable as soon as it is started.
    const RunStop stop(*this);
    const bool& stopped = stop.Stopped;
    IAutoPlayStage& stage = _ports.Stage ? *_ports.Stage : _headlessStage;
    while (true) {
        // Read once for the checks up to the first wait: nothing they ask changes the switch, the
        // turn, the tutorial or the battle's handler.
        const GameBattleHandler* battle = _ports.Context->BattleHandler();
        const AutoDrive drive = DriveIn(battle);
        if (drive == AutoDrive::Off || !InAllyActorPhase(battle)) co_return;
        if (stopped) co_return;  // stopped
        if (IsUserTouching() || drive == AutoDrive::Hold) {
            _resumeAt = Now() + _timings.ResumeDelaySeconds;
            if (!co_await FrameUnlessStopped(stopped)) co_return;
            continue;
        }
        // The time is the frame's: asked once here, it serves every check and the presentation's
        // start up to the next wait (a wait asks again).
        double frameTime = Now();
        if (frameTime < _resumeAt) {
            if (!co_await FrameUnlessStopped(stopped)) co_return;
            continue;
        }
        // Also until the ally's input is open: headless, with no turn-start pause, the turn's
        // hand is still being dealt when the turn start is heard, and a turn can only be ended
        // once its input is open.
        if (!BattleIdle(battle) || !AllyInputOpen(battle)) {
            if (!co_await FrameUnlessStopped(stopped)) co_return;
            continue;
        }
        if (_needPostExecuteTerm) {
            _needPostExecuteTerm = false;
            // A pause of no time (headless) ends where it begins: no wait is made for it.
            // (Each wait is named before it is awaited: GCC 12 mishandles the temporaries of an
            // awaited call.)
            if (_timings.PostExecuteSeconds > 0) {
                platform::async::Task<void> pause = WaitTerm(_timings.PostExecuteSeconds, stop);
                co_await std::move(pause);
                continue;
            }
            // Without the wait nothing has happened since the checks above (the same frame, only
            // reads in between): their answers stand, and the run goes on to the next play
            // without asking them again.
        }
        // Most plays find the hand settled at once: the frame-by-frame wait is made only when not,
        // and only after it is the run asked again whether it still goes on. Without it nothing
        // has happened since the checks above (the same frame, only reads in between), so their
        // answers stand.
        if (!NoteHandSettled(frameTime)) {
            platform::async::Task<void> settling = WaitForHandSettled(stop);
            co_await std::move(settling);
            if (stopped) co_return;
            frameTime = Now();
            // Read once after the wait: the phase check between its two uses changes nothing it reads.
            const AutoDrive settled = Drive();
            if (settled == AutoDrive::Off || !InAllyActorPhase()) co_return;
            if (settled != AutoDrive::Drive || IsUserTouching()) continue;
        }

        // A turn ends on a hand with nothing to offer: such a capture reads no creature.
        const CardPlan plan = AutoPlayPlanner::Decide(
            _capture.Capture(*_ports.Context, *_ports.Hands, _unplayable, AutoPlayCapture::CaptureScope::PlayableOnly),
            &_random, _planScratch);
        ++_decisions;
        if (plan.IsEmpty()) {
            EndTurn();
            co_return;
        }
        const auto& map = _capture.Map();
        if (plan.HandIndex < 0 || static_cast<size_t>(plan.HandIndex) >= map.size()) {
            log::Error("[AutoPlay] 계획이 손패 범위를 벗어났다 (index=" + std::to_string(plan.HandIndex) +
                       ", map=" + std::to_string(map.size()) + ") — 턴을 넘긴다");
            EndTurn();
            co_return;
        }
        HandCard* handCard = map[static_cast<size_t>(plan.HandIndex)];
        if (handCard == nullptr || handCard->GetCard() == nullptr) continue;
        domain::Card* card = handCard->GetCard();

        // Read in place in the capture's lists, which only the next capture rewrites. One run
        // captures at a time: another starts only once this one has been stopped, and a stopped
        // run leaves at its next resumption without reading its targets again.
        const std::span<Creature* const> targets = ResolveTargets(plan, *card);
        _presented = handCard;
        stage.Present(*handCard, _timings.PresentOffsetRatio, _timings.PresentMoveSeconds);

        Creature* decoy = HesitateTarget(plan, *card);
        float hold = 0, sweep = 0;
        if (decoy != nullptr) {
            std::tie(hold, sweep) =
                HesitateTiming::Resolve(_timings.HesitateMinSeconds, _timings.HesitateMaxSeconds,
                                        _timings.HesitateSweepSeconds, _timings.PresentHoldSeconds * 0.5f, &_random);
            if (sweep <= 0) decoy = nullptr;
        }
        bool shown = decoy == nullptr;
        const double t0 = frameTime;
        const double sweepStart = t0 + _timings.PresentMoveSeconds + hold;
        const double sweepEnd = sweepStart + sweep;
        const double presentEnd = t0 + _timings.PresentMoveSeconds + _timings.PresentHoldSeconds;
        // A presentation that ends where it begins (headless: every pause is zero) shows nothing:
        // the frame time never goes back, so the time is not asked again for the checks below,
        // which could not pass.
        const bool presents = presentEnd > t0;
        // Put up only when a frame will show it: a presentation of no time (headless) would take
        // the intent down again at once, and putting it up (the card's damage preview on every
        // enemy it reaches, then clearing it) is the dearest step of such a play.
        if (presents && shown && Now() < presentEnd) ShowIntent(*handCard, targets);
        bool abandoned = false;
        while (presents && Now() < presentEnd) {
            if (IsUserTouching()) {
                abandoned = true;
                break;
            }
            const double now = Now();
            if (shown) {
                stage.PointArrow(*handCard, ArrowTargetOf(*card, targets));
            } else if (now < sweepStart) {
                stage.PointArrow(*handCard, decoy);
            } else if (now < sweepEnd) {
                const float p = std::clamp(static_cast<float>((now - sweepStart) / sweep), 0.0f, 1.0f);
                stage.SweepArrow(*handCard, decoy, ArrowTargetOf(*card, targets), 1.0f - (1.0f - p) * (1.0f - p));
            } else {
                ShowIntent(*handCard, targets);
                shown = true;
            }
            if (!co_await FrameUnlessStopped(stopped)) co_return;
        }
        if (abandoned) {
            ClearIntent();
            ClearPresent();
            continue;
        }
        ClearIntent();
        stage.RestorePresentOrder(*handCard);
        _presented = nullptr;

        if (_ports.Hands->AutoExecute(*handCard, targets)) {
            ++_plays;
            if (!co_await FrameUnlessStopped(stopped)) co_return;
            if (IsInHand(card) && BattleIdle()) {
                log::Error("[AutoPlay] '" + std::string(card->CodeName()) + "'이(가) 실행되지 않았다 — 이번 턴 제외");
                _unplayable.insert(card);
            } else {
                _needPostExecuteTerm = true;
            }
        } else {
            handCard->SetOriginMode();
            _unplayable.insert(card);
        }
    }
}

}  // namespace cb::battle
