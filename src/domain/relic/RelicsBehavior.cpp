/*
 * Decides whether a relic behaviour may fire and keeps the counts behind that decision. The
 * single-target and ally paths both ask CheckGates first, then the conditions, and call
 * MarkTriggered last, so a refusal at either stage spends no use. MarkTriggered raises the
 * counters that the next CheckGates compares with the authored limits. ResetBattleState clears
 * those counters, while the fired flag lasts until OnEnd.
 */
#include "domain/relic/RelicsBehavior.h"

#include "domain/card/BehaviorCondition.h"
#include "domain/context/IBattleQueue.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& RelicsBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"RelicsBehavior", false};
    return root;
}

RelicsBehavior::RelicsBehavior() = default;
RelicsBehavior::~RelicsBehavior() = default;

bool RelicsBehavior::OnEnd(Relics&, IBattleContext*) {
    const bool fired = isExecute_;
    // Clearing the flag makes a second end report false, so an effect is not undone twice. It also
    // lets a once-only behaviour fire again.
    isExecute_ = false;
    return fired;
}

::cb::platform::async::Task<void> RelicsBehavior::GetPendingTask() { return ::cb::platform::async::Task<void>::CompletedTask(); }

void RelicsBehavior::ResetBattleState(IBattleContext* context) {
    usesThisBattle_ = 0;
    usesThisTurn_ = 0;
    // With -1 here, the next gate check sees a changed turn and records the queue's current one.
    lastUsesTurn_ = -1;
    OnResetBattleState(context);
}

bool RelicsBehavior::CheckGates(BattleQueueFacet* context) {
    if (isInactive_) return false;
    if (hasTriggeredOnce_ && isExecute_) return false;
    if (usesPerTurn_ > 0) {
        // The per-turn count follows the battle queue's turn number, whatever event asks.
        if (IBattleQueue* queue = context ? context->BattleHandler() : nullptr) {
            const int32_t turn = queue->TurnCount();
            // With a limit of 2, two firings in turn 3 block a third; in turn 4 the count returns
            // to 0 and the gate opens. Without a queue the count just keeps growing until the
            // battle reset.
            if (turn != lastUsesTurn_) {
                usesThisTurn_ = 0;
                lastUsesTurn_ = turn;
            }
        }
        if (usesThisTurn_ >= usesPerTurn_) return false;
    }
    if (usesPerBattle_ > 0 && usesThisBattle_ >= usesPerBattle_) return false;
    return true;
}

void RelicsBehavior::MarkTriggered(Relics& relics, BattleLogFacet* context) {
    isExecute_ = true;
    // Uses are counted only under a limit, so UsesThisTurn and UsesThisBattle do not tell how
    // often an unlimited behaviour fired.
    if (usesPerTurn_ > 0) ++usesThisTurn_;
    if (usesPerBattle_ > 0) ++usesThisBattle_;
    if (IBattleLogService* log = context ? context->Log() : nullptr) log->RecordRelicTriggered(&relics);
}

bool RelicsBehavior::CheckTriggerable(Relics& relics, IBattleContext* context) {
    if (!CheckGates(context)) return false;
    BehaviorConditionArgs args;
    args.Owner = &relics;
    for (const auto& condition : conditions_)
        if (condition && !condition->IsCondition(args, context)) return false;
    MarkTriggered(relics, context);
    return true;
}

bool RelicsBehavior::CheckAllyGates(BattleQueueFacet* context) { return CheckGates(context); }

void RelicsBehavior::ResolveConditionalAllies(Relics& relics, IBattleContext* context, AllyList& result, bool keepExisting) const {
    if (!keepExisting) AllyScope::Fill(context, result);
    BehaviorConditionArgs args;
    args.Owner = &relics;
    // Going from the back keeps the indexes still to visit valid after an erase, and the remaining
    // allies keep their order.
    for (size_t i = result.size(); i-- > 0;) {
        for (const auto& condition : conditions_) {
            if (condition && !condition->IsCondition(args, context, result[i])) {
                result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
                // After the erase, index i no longer names the ally being tested, so its other
                // conditions must not be asked.
                break;
            }
        }
    }
}

bool RelicsBehavior::ResolveReceivers(Relics& relics, IBattleContext* context, RelicsTarget target, AllyList& receivers) {
    if (target == RelicsTarget::AllAllies) return TryResolveAllyTargets(relics, context, receivers, nullptr);
    if (!CheckTriggerable(relics, context)) return false;
    receivers.push_back(RelicsEffects::Player(context));
    return true;
}

bool RelicsBehavior::TryResolveAllyTargets(Relics& relics, IBattleContext* context, AllyList& result, const AllyList* candidates) {
    if (!CheckGates(context)) {
        // Emptied so that a caller's own candidates are not left looking like approved targets.
        result.clear();
        return false;
    }
    bool keepExisting = false;
    // A list cannot be assigned from its own range, so when candidates is result itself the copy
    // is skipped and the list is filtered in place.
    if (candidates && candidates != &result) {
        result.assign(candidates->begin(), candidates->end());
        keepExisting = true;
    } else if (candidates == &result) {
        keepExisting = true;
    }
    ResolveConditionalAllies(relics, context, result, keepExisting);
    if (result.empty()) return false;
    MarkTriggered(relics, context);
    return true;
}

}  // namespace cb::domain
