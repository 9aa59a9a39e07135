/*
 * Grants the player stacks of one buff according to how many living enemies hold another, and can
 * undo them at the end step. OnExecuteAsync counts the holders, asks for the stacks in one grant
 * and enters the result in the ledger granted_. OnEnd empties that ledger, as does a battle-state
 * reset, so one period's stacks are not counted in the next.
 */
#include "domain/relic/RelicsBhEnemyBuffCountPlayerBuff.h"

#include "domain/buff/Buff.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhEnemyBuffCountPlayerBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhEnemyBuffCountPlayerBuff>("RelicsBhEnemyBuffCountPlayerBuff")
                                             .Field("_enemyBuff", &RelicsBhEnemyBuffCountPlayerBuff::enemyBuff_)
                                             .Field("_playerBuff", &RelicsBhEnemyBuffCountPlayerBuff::playerBuff_)
                                             .Field("_stackPerEnemy", &RelicsBhEnemyBuffCountPlayerBuff::stackPerEnemy_)
                                             .Field("_isEnd", &RelicsBhEnemyBuffCountPlayerBuff::isEnd_)
                                             .Field("_overrides", &RelicsBhEnemyBuffCountPlayerBuff::overrides_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhEnemyBuffCountPlayerBuff::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    if (!context || !CheckTriggerable(relics, context)) co_return false;
    int32_t holders = 0;
    for (Creature* enemy : RelicsBuffGrant::AliveEnemies(context))
        if (AllyScope::IsAlive(enemy) && enemy->BuffHandler().IsApply(enemyBuff_)) ++holders;
    // Having no holder, like a missing buff template below, still returns true and adds nothing to
    // the ledger.
    if (holders == 0) co_return true;
    Creature* player = context->Player();
    const auto buffTemplate = RelicsBuffGrant::Template(context, playerBuff_);
    if (!buffTemplate) co_return true;
    // The ledger takes what Grant returns, not the product requested: 3 holders at 2 stacks ask
    // for 6.
    granted_.Add(player, co_await RelicsBuffGrant::Grant("RelicsBhEnemyBuffCountPlayerBuff", player, player, buffTemplate, &overrides_, ct,
                                                         holders * stackPerEnemy_));
    co_return true;
}

bool RelicsBhEnemyBuffCountPlayerBuff::OnEnd(Relics& relics, IBattleContext* context) {
    if (!RelicsBehavior::OnEnd(relics, context)) {
        granted_.Clear();
        return false;
    }
    // The take-back must run before Clear, which drops the amounts it needs. Without isEnd_ the
    // stacks stay on the player and just the record goes.
    if (isEnd_) granted_.TakeBackAll(RelicsBuffGrant::Template(context, playerBuff_).get(), "OnEnd");
    granted_.Clear();
    return true;
}

}  // namespace cb::domain
