#pragma once
// What one battle's loop and its handlers reach beyond the battle's rules facets: the battle
// facade, the ally roster, the auto-play driver, the run's relics and dead buddies, the
// room-ready hook, telemetry, the time service and the tutorial signals. The
// run's context (IGameContext: the in-run controller and the headless battle) implements it;
// the loop reaches the card table, the field, the facade and the tutorial hub only through it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/queue/GameBattleHandler.h"
#include "domain/creature/AllyRoundOrder.h"
#include "domain/creature/IBattleContext.h"
#include "managers/observer/IObserverService.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {
class Relics;
}  // namespace cb::domain
namespace cb::managers {
class ITimeService;
class TutorialSignalHub;
}  // namespace cb::managers

namespace cb::battle {

class UICardHands;

// The ally side of a battle: the buddies on the field, their acting order and their turns.
class IAllyRoster {
public:
    virtual ~IAllyRoster() = default;
    // The roster rebuilt for a new battle (hand states reset and bound to the residents).
    virtual void ResetForBattle() = 0;
    // The hero and the living buddies in formation order, latched for this round. The list
    // stays valid until the next call.
    virtual const domain::AllyRoundOrder::Order& LatchAllyOrder() = 0;
    // The buddy's shown name (its code when it has none).
    virtual std::string GetDisplayName(std::string_view buddyCode) const = 0;
    virtual platform::async::Task<void> StagePlayerFront(platform::async::CancellationToken ct) = 0;
    virtual platform::async::Task<void> StageNextRoundFirstActor(platform::async::CancellationToken ct) = 0;
    // The buddy becomes the acting caster and its hand is loaded.
    virtual platform::async::Task<void> BeginBuddyTurn(std::string buddyCode, platform::async::CancellationToken ct) = 0;
    // The acting buddy's hand goes back to its state; no caster.
    virtual void ReleaseActiveTurn() = 0;
    // Every hand state's pending bonus hand count and mana back to 0.
    virtual void ExpireRoundBonusMana() = 0;
    // The buddy creatures on the field, the dead ones included.
    virtual const std::vector<domain::Creature*>& Residents() const = 0;
};

// The driver that plays ally turns by itself.
class IAutoPlayDriver {
public:
    virtual ~IAutoPlayDriver() = default;
    // An actor's turn began: forget what it found unplayable and drive when auto-play is on.
    virtual void OnActorTurnStart() = 0;
    // Cancel any drive in progress.
    virtual void Stop() = 0;
};

// The round records of the battle's analytics.
class IBattleTelemetry {
public:
    virtual ~IBattleTelemetry() = default;
    // The ally's turn ended (buddyCode empty: the hero's).
    virtual void CaptureAllyTurnEnd(std::string_view buddyCode) = 0;
    // A victory interrupted the ally's turn.
    virtual void CloseRoundOnVictory(std::string_view buddyCode) = 0;
    // A victory ended the battle mid-round.
    virtual void FlushRoundOnVictory() = 0;
};

class IBattleLoopContext : public domain::IBattleContext {
public:
    // The battle facade and the full observer hub, as their classes.
    GameBattleHandler* BattleHandler() const override = 0;
    managers::IObserverService* Observer() const override = 0;

    // The ally roster; null: the hero acts alone.
    virtual IAllyRoster* AllyRoster() const = 0;
    // The driver of ally turns; null: turns end only by hand.
    virtual IAutoPlayDriver* AutoPlay() const = 0;
    // Null: nothing is recorded.
    virtual IBattleTelemetry* Telemetry() const = 0;
    // The run data marks the buddy dead (false without run data).
    virtual bool IsBuddyDead(std::string_view buddyCode) const = 0;
    // The run's relics in acquisition order, into out (its capacity kept): a snapshot that keeps
    // each relic alive while a pass walks it, whatever the pass adds or removes.
    virtual void CopyRunRelics(std::vector<std::shared_ptr<domain::Relics>>& out) const = 0;
    // The list CopyRunRelics copies, read in place, or null when it cannot be (then only the copy
    // is to be read). For a look that changes nothing, before a pass decides whether to walk.
    virtual const std::vector<std::shared_ptr<domain::Relics>>* RunRelicsInPlace() const { return nullptr; }
    // The first round of a room began: the room-ready callback with the current node, when the
    // run has both.
    virtual void RaiseRoomReady() = 0;
    // Every wait of the run goes through it.
    virtual managers::ITimeService* Time() const = 0;
    virtual managers::TutorialSignalHub* Tutorial() const = 0;
};

// The battle's hand area as the card table; null when it has none or another one.
UICardHands* HandTableOf(const domain::BattleHandAreaFacet& context);

}  // namespace cb::battle
