/*
 * Collects the hero's side into results the caller owns, either the living allies or those an
 * enemy may target. Each fill empties its result before it checks the context, so a missing battle
 * leaves no stale targets behind.
 */
#include "domain/creature/AllyScope.h"

#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/TargetSnapshot.h"

namespace cb::domain {

// The threshold is 1 rather than 0, so a value of 0.5 would already count as dead.
bool AllyScope::IsAlive(const Creature* creature) { return creature && !creature->IsDestroyed() && creature->CurrentHp() >= 1.0f; }

void AllyScope::Fill(const BattleSidesFacet* context, std::vector<Creature*>& result) {
    result.clear();
    if (!context) return;
    Fill(context->Player(), context->AllyBuddies(), [](const Creature* c) { return IsAlive(c); }, result);
}

void AllyScope::FillBuddies(const BattleSidesFacet* context, std::vector<Creature*>& result) {
    result.clear();
    if (!context) return;
    for (Creature* buddy : context->AllyBuddies())
        if (buddy && IsAlive(buddy)) result.push_back(buddy);
}

// Needs a non-null creature; ForEach tests for null and life before asking.
bool EnemyTargetPool::IsTaunting(const Creature* creature) { return creature->BuffHandler().IsApply(TauntBuffCode); }

void EnemyTargetPool::Fill(const BattleSidesFacet* context, std::vector<Creature*>& result) {
    result.clear();
    if (!context) return;
    // Room for the most that can come (the hero and every buddy) at once, not grown one by one.
    const std::vector<Creature*>& buddies = context->AllyBuddies();
    result.reserve(1 + buddies.size());
    // If the hero and two buddies live and only the second buddy taunts, that buddy alone is
    // added.
    ForEach(context->Player(), buddies, [&result](Creature* target) { result.push_back(target); });
}

void EnemyTargetPool::Fill(const BattleSidesFacet* context, TargetSnapshot& result) {
    result.Clear();
    if (!context) return;
    ForEach(context->Player(), context->AllyBuddies(), [&result](Creature* target) { result.Add(target); });
}

}  // namespace cb::domain
