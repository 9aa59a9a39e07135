/*
 * Picks targets for spirit behaviours from the battle context, with an empty list or null when
 * there is no context or field.
 */
#include "domain/ally/SpiritTargeting.h"

#include "domain/context/IEnemyField.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

namespace {
bool Living(const Creature* creature) { return creature && !creature->IsDestroyed() && creature->IsAlive(); }
}  // namespace

std::vector<Creature*> SpiritTargeting::LivingEnemies(BattleFieldFacet* context) {
    std::vector<Creature*> living;
    IEnemyField* field = context ? context->GameProceduralMapHandler() : nullptr;
    if (!field) return living;
    // The field's list is filtered again, so entries that are null, destroyed or dead never reach
    // a caller.
    for (Creature* enemy : field->AliveEnemies()) {
        if (Living(enemy)) living.push_back(enemy);
    }
    return living;
}

Creature* SpiritTargeting::FindLowestHpEnemy(BattleFieldFacet* context) {
    Creature* lowest = nullptr;
    for (Creature* enemy : LivingEnemies(context)) {
        if (!enemy->GetStats() || !enemy->GetStats()->hpStat) continue;
        // Compares absolute HP, not the ratio. The strict comparison keeps the earlier of two
        // equals: 40, 25, 25 picks the second enemy.
        if (!lowest || enemy->CurrentHp() < lowest->CurrentHp()) lowest = enemy;
    }
    return lowest;
}

Creature* SpiritTargeting::FindMaxBuffStackEnemy(BattleFieldFacet* context, std::string_view buffCodeName) {
    Creature* best = nullptr;
    int32_t bestStacks = 0;
    for (Creature* enemy : LivingEnemies(context)) {
        const int32_t stacks = enemy->BuffHandler().GetStack(buffCodeName);
        // The first living enemy is taken even with 0 stacks, so null means nobody is alive.
        // Stacks of 0, 3, 3 pick the second.
        if (!best || stacks > bestStacks) {
            best = enemy;
            bestStacks = stacks;
        }
    }
    return best;
}

// The hero may be dead here; SpiritBhHeal checks that itself.
Creature* SpiritTargeting::FindLowestHpRatioAlly(BattleSidesFacet* context) { return context ? context->Player() : nullptr; }

Creature* SpiritTargeting::GetSingleTargetOrPlayer(BattleSidesFacet* context) { return context ? context->Player() : nullptr; }

}  // namespace cb::domain
