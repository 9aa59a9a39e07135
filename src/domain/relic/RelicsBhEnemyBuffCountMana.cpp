/*
 * Counts the living enemies that hold the configured buff and raises the player's mana stat once
 * by the total. The class keeps no tally and overrides no end step, so it has no record from which
 * to take the raise back. A firing that finds no holder still returns true; false means the
 * context was null or the trigger check refused.
 */
#include "domain/relic/RelicsBhEnemyBuffCountMana.h"

#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsBuffGrant.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhEnemyBuffCountMana::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhEnemyBuffCountMana>("RelicsBhEnemyBuffCountMana")
                                             .Field("_buff", &RelicsBhEnemyBuffCountMana::buff_)
                                             .Field("_manaPerEnemy", &RelicsBhEnemyBuffCountMana::manaPerEnemy_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhEnemyBuffCountMana::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!context || !CheckTriggerable(relics, context)) co_return false;
    int32_t holders = 0;
    for (Creature* enemy : RelicsBuffGrant::AliveEnemies(context))
        if (AllyScope::IsAlive(enemy) && enemy->BuffHandler().IsApply(buff_)) ++holders;
    // Three holders at 2 mana each give one raise of 6; with no holder the stat is left alone.
    if (holders > 0) RelicsResources::RaiseDefault(RelicsResources::Mana(context), static_cast<float>(holders * manaPerEnemy_));
    co_return true;
}

}  // namespace cb::domain
