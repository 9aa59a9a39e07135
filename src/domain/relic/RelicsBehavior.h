#pragma once
// Root of the relic effect classes (classes named RelicsBh...); each of a relic row's trigger
// cells is an array of them. Read from behaviour JSON by "$type" (see
// tables/behavior/BehaviorJsonContract.h); each concrete class has a parameterless constructor
// and registers its field table in this directory's registration function.
//
// The base holds what every effect shares: the authored gates (end timing, conditions, once
// only, uses per turn and per battle), the counters behind them, the gate test a member calls
// before it fires, the marking of a firing (fired flag, use counts, the battle log's line), the
// resolution of ally targets, and the hooks through which the relic ends, resets and questions
// its behaviours. A member matches its trigger's payload before it asks the gates, so a trigger
// that is not for it spends no use, sets no once flag and writes no log line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/relic/RelicTriggerPayload.h"
#include "domain/relic/RelicsEnums.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class BehaviorCondition;
class Card;
class Creature;
class BattleLogFacet;
class BattleQueueFacet;
class BattleSidesFacet;
class IBattleContext;
class Relics;

class RelicsBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    using Ct = ::cb::platform::async::CancellationToken;
    using AllyList = std::vector<Creature*>;

    ~RelicsBehavior() override;

    // The member's work for one trigger; true when it fired. obj is the payload of the list the
    // behaviour stands in.
    virtual ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) = 0;
    // Whether the payload is one this behaviour reacts to at all (a cheap test, no gate asked):
    // the relic skips the others without starting their work. Members that match a card code or
    // a buff code say so here; the default takes every payload.
    virtual bool Accepts(const RelicTriggerPayload& /*obj*/) const { return true; }
    // During a card play, before the card's repeat count is read (card-use list only).
    virtual void OnBeforeCardUse(Relics& /*relics*/, Card& /*card*/, IBattleContext* /*context*/) {}
    // Adds the permanent extra mana and hand size this behaviour gives allies.
    virtual void AddPermanentAllyResource(int32_t& /*mana*/, int32_t& /*hands*/) {}
    // A creature joined the battle as an ally.
    virtual void ApplyToNewAlly(Relics& /*relics*/, Creature& /*ally*/) {}
    // The effect's end (at the end timing, or the relic's removal): gives whether the behaviour
    // had fired since its last end and clears that. Members undo their effect only when it did.
    virtual bool OnEnd(Relics& relics, IBattleContext* context);
    // An interaction the last firing started that the awaited acquire waits for.
    virtual ::cb::platform::async::Task<void> GetPendingTask();
    // Not empty: the only relic column this behaviour may stand in.
    virtual std::string_view OnlySlotColumn() const { return {}; }
    // An authoring mistake the reader cannot see (a required field left out); empty when none.
    // Reported with the column when the tables load.
    virtual std::string AuthoringError(std::string_view /*column*/) const { return {}; }
    // The currency code a currency grant gives; none for every other behaviour.
    virtual std::optional<std::string_view> GrantedCurrency() const { return std::nullopt; }

    RelicsBhEndTiming EndTiming() const { return endTiming_; }
    void SetEndTiming(RelicsBhEndTiming v) { endTiming_ = v; }
    bool HasTriggeredOnce() const { return hasTriggeredOnce_; }
    void SetHasTriggeredOnce(bool v) { hasTriggeredOnce_ = v; }
    int32_t UsesPerTurn() const { return usesPerTurn_; }
    void SetUsesPerTurn(int32_t v) { usesPerTurn_ = v; }
    int32_t UsesPerBattle() const { return usesPerBattle_; }
    void SetUsesPerBattle(int32_t v) { usesPerBattle_ = v; }
    const std::vector<std::unique_ptr<BehaviorCondition>>& Conditions() const { return conditions_; }
    std::vector<std::unique_ptr<BehaviorCondition>>& MutableConditions() { return conditions_; }
    bool IsInactive() const { return isInactive_; }
    void SetInactive(bool value) { isInactive_ = value; }
    // Fired since the last end.
    bool IsExecuted() const { return isExecute_; }
    int32_t UsesThisTurn() const { return usesThisTurn_; }
    int32_t UsesThisBattle() const { return usesThisBattle_; }

    // The per-battle reset: use counters to 0, the turn mark to -1, then OnResetBattleState. The
    // fired flag is left as it is.
    void ResetBattleState(IBattleContext* context);

protected:
    RelicsBehavior();

    // Gates, then conditions (asked about the relic), then the marking of a firing.
    bool CheckTriggerable(Relics& relics, IBattleContext* context);
    // Gates, then the allies passing the conditions into result, then one marking. candidates:
    // null fills result afresh; result itself filters its content; another list is copied first.
    bool TryResolveAllyTargets(Relics& relics, IBattleContext* context, AllyList& result, const AllyList* candidates);
    // The receivers of a heal or shield: the allies passing the conditions (AllAllies) or the
    // player alone, after the gates and with one marking; false when the relic does not fire.
    bool ResolveReceivers(Relics& relics, IBattleContext* context, RelicsTarget target, AllyList& receivers);
    // The gates alone (nothing is marked).
    bool CheckAllyGates(BattleQueueFacet* context);
    // Fills (unless keepExisting) result with the player when alive and the living buddies, then
    // drops, from the last to the first, each ally for which a condition fails.
    void ResolveConditionalAllies(Relics& relics, IBattleContext* context, AllyList& result, bool keepExisting) const;
    // The marking alone.
    void MarkAllyTriggered(Relics& relics, BattleLogFacet* context) { MarkTriggered(relics, context); }
    bool HasConditions() const { return !conditions_.empty(); }
    virtual void OnResetBattleState(IBattleContext* /*context*/) {}

private:
    friend struct RelicsBehaviorFieldTable;

    bool CheckGates(BattleQueueFacet* context);
    void MarkTriggered(Relics& relics, BattleLogFacet* context);

    // Authored.
    RelicsBhEndTiming endTiming_ = RelicsBhEndTiming::None;
    std::vector<std::unique_ptr<BehaviorCondition>> conditions_;
    bool hasTriggeredOnce_ = false;
    int32_t usesPerTurn_ = 0;
    int32_t usesPerBattle_ = 0;
    // Runtime.
    bool isExecute_ = false;
    int32_t usesThisTurn_ = 0;
    int32_t lastUsesTurn_ = -1;
    int32_t usesThisBattle_ = 0;
    bool isInactive_ = false;
};

}  // namespace cb::domain
