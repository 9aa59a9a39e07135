#pragma once
// The auto-play driver: plays the hero's turns while auto-play is on and every buddy turn. For
// each card it waits until the battle is idle and the hand has settled, captures a snapshot,
// asks the planner, presents the card and points the intent arrow (sometimes first at a decoy),
// plays it through the card table and repeats until the planner answers with nothing, when it
// ends the turn. A touch pauses it. One awaitable run per actor turn, on the main thread.
//
// Presentation and the arrow go through IAutoPlayStage, touches through IAutoPlayInput; both
// have headless forms that show nothing and report no touch. Headless, every timing is zero.

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "battle/autodrive/AutoPlayCapture.h"
#include "battle/autoplay/AutoPlayPlanner.h"
#include "battle/loop/IBattleLoopContext.h"
#include "platform/async/Task.h"

namespace cb::core { class IRandomSource; }
namespace cb::managers { class ITimeService; }

namespace cb::battle {

class GameBattleHandler;
class HandCard;
class UICardHands;

// How the hand area shows an automatic play. The arrow starts at the presented card.
class IAutoPlayStage {
public:
    virtual ~IAutoPlayStage() = default;
    // The card flies to the screen centre (offset in screen heights) over the seconds.
    virtual void Present(HandCard& /*card*/, float /*offsetRatio*/, float /*seconds*/) {}
    // The card returns to its place in the hand's drawing order after its presentation.
    virtual void RestorePresentOrder(HandCard& /*card*/) {}
    // The presentation is abandoned; the card goes back to the hand.
    virtual void PresentOff(HandCard& /*card*/) {}
    // The intent arrow towards the creature; null hides it.
    virtual void PointArrow(HandCard& /*card*/, domain::Creature* /*target*/) {}
    // The arrow between the decoy and the real target at eased progress 0..1.
    virtual void SweepArrow(HandCard& /*card*/, domain::Creature* /*decoy*/, domain::Creature* /*target*/,
                            float /*progress*/) {}
    virtual void HideArrow() {}
};

// Whether the player is touching the screen (then auto-play waits).
class IAutoPlayInput {
public:
    virtual ~IAutoPlayInput() = default;
    virtual bool IsUserTouching() const { return false; }
};

struct AutoPlayTimings {
    float ResumeDelaySeconds = 1.0f;
    float PresentMoveSeconds = 0.12f;
    float PresentHoldSeconds = 0.35f;
    float HesitateMinSeconds = 0.06f;
    float HesitateMaxSeconds = 0.09f;
    float HesitateSweepSeconds = 0.085f;
    float PostExecuteSeconds = 0.1f;
    float PresentOffsetRatio = 0.0f;
    float TurnStartDelaySeconds = 0.5f;
    float HandSettleSeconds = 0.4f;

    // Every pause zero: a battle without a screen plays at once.
    static AutoPlayTimings Headless() { return AutoPlayTimings{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }
};

struct AutoPlayPorts {
    IBattleLoopContext* Context = nullptr;  // required
    UICardHands* Hands = nullptr;           // required
    core::IRandomSource* Random = nullptr;  // required: the decoy and wobble rolls
    managers::ITimeService* Time = nullptr; // null: time stands still (every pause is zero)
    IAutoPlayStage* Stage = nullptr;        // null: nothing is shown
    IAutoPlayInput* Input = nullptr;        // null: no touch
    // Whether a tutorial is running (auto-play then holds); null: none.
    const bool* TutorialRunning = nullptr;
};

class AutoPlayController final : public IAutoPlayDriver {
public:
    explicit AutoPlayController(AutoPlayPorts ports, AutoPlayTimings timings = {});
    ~AutoPlayController() override;
    AutoPlayController(const AutoPlayController&) = delete;
    AutoPlayController& operator=(const AutoPlayController&) = delete;

    // Puts the driver back to the state a new one over these ports and timings has: off, its
    // turn's run cancelled as at its end, nothing excluded, shown or counted. Only the storage
    // its captures and decisions work in stays, for a caller that plays battle after battle, and
    // what its captures read of the tables while the same ones stay bound.
    // Call it between battles, once the objects the last one's run pointed at may be gone.
    void StartOver(AutoPlayPorts ports, AutoPlayTimings timings = {});

    // The player's switch. Off during a buddy turn keeps that turn driven.
    void SetEnabled(bool on);
    bool Enabled() const { return _enabled; }
    AutoDrive Drive() const;
    bool AutoArmed() const { return Drive() != AutoDrive::Off; }
    bool IsAutoActive() const { return Drive() == AutoDrive::Drive; }

    void TryStart();
    // Cancels the run and clears what it showed (arrow and presented card).
    void Stop() override;
    void OnActorTurnStart() override;

    AutoPlayTimings& Timings() { return _timings; }
    const std::set<const domain::Card*>& Unplayable() const { return _unplayable; }
    const AutoPlayCapture& LastCapture() const { return _capture; }
    // Cards played, decisions asked and turns ended by this driver.
    int64_t PlayCount() const { return _plays; }
    int64_t DecisionCount() const { return _decisions; }

private:
    // A run's stop signal, kept in the run's own frame: the driver sets it through _runStop while
    // the run lives, and a run that ends by itself (stopped or not) first takes itself off the
    // driver, which it reaches only while not stopped (a stopped run's driver may be gone).
    struct RunStop {
        AutoPlayController* Driver;
        bool Stopped = false;
        explicit RunStop(AutoPlayController& driver) : Driver(&driver) { driver._runStop = this; }
        RunStop(const RunStop&) = delete;
        RunStop& operator=(const RunStop&) = delete;
        ~RunStop() {
            if (!Stopped) Driver->_runStop = nullptr;
        }
    };

    platform::async::Task<void> RunAsync();
    // Marks the live run (if any) stopped and forgets this turn's run.
    void StopRun();
    platform::async::Task<void> WaitTerm(float seconds, const RunStop& stop);
    // Notes the hand's size (a hand that grew starts settling again) and tells whether it has
    // settled; the wait then asks again frame by frame until it has. now: the frame's time.
    bool NoteHandSettled(double now);
    platform::async::Task<void> WaitForHandSettled(const RunStop& stop);
    double Now() const;
    bool IsUserTouching() const;
    bool BattleIdle() const;
    bool InAllyActorPhase() const;
    // The same over a handler the caller read (once for several checks).
    AutoDrive DriveIn(const GameBattleHandler* battle) const;
    static bool BattleIdle(const GameBattleHandler* battle);
    static bool AllyInputOpen(const GameBattleHandler* battle);
    static bool InAllyActorPhase(const GameBattleHandler* battle);
    void EndTurn();
    // The plan's targets: a part of the capture's enemy or ally list (none for a card of no
    // chosen target), valid until the next capture.
    std::span<domain::Creature* const> ResolveTargets(const CardPlan& plan, const domain::Card& card) const;
    domain::Creature* HesitateTarget(const CardPlan& plan, const domain::Card& card) const;
    domain::Creature* ArrowTargetOf(const domain::Card& card, std::span<domain::Creature* const> targets) const;
    void ShowIntent(HandCard& handCard, std::span<domain::Creature* const> targets);
    void ClearIntent();
    void ClearPresent();
    bool IsInHand(const domain::Card* card) const;

    AutoPlayPorts _ports;
    AutoPlayTimings _timings;
    IAutoPlayStage _headlessStage;
    EngineAutoPlayRandom _random;
    AutoPlayCapture _capture;
    AutoPlayScratch _planScratch;
    bool _enabled = false;
    std::set<const domain::Card*> _unplayable;
    // A run was started this actor turn and not stopped (it may have ended by itself since).
    bool _runStarted = false;
    RunStop* _runStop = nullptr;  // the live run's stop signal; none once it ended or was stopped
    double _resumeAt = 0;
    HandCard* _presented = nullptr;
    domain::Card* _intentCard = nullptr;
    bool _needPostExecuteTerm = false;
    int32_t _lastHandCount = -1;
    double _handGrewAt = 0;
    int64_t _plays = 0;
    int64_t _decisions = 0;
};

}  // namespace cb::battle
