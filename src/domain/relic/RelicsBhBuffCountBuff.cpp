/*
 * Turns the number of buffs on the player into stacks of one more buff. Each firing counts the
 * held buffs, multiplies by stackPerBuff_ and adds what the player actually took to granted_. That
 * ledger adds up over several firings, and OnEnd uses it to remove the stacks again.
 */
#include "domain/relic/RelicsBhBuffCountBuff.h"

#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhBuffCountBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhBuffCountBuff>("RelicsBhBuffCountBuff")
                                             .Field("_buff", &RelicsBhBuffCountBuff::buff_)
                                             .Field("_overrides", &RelicsBhBuffCountBuff::overrides_)
                                             .Field("_stackPerBuff", &RelicsBhBuffCountBuff::stackPerBuff_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhBuffCountBuff::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    Creature* player = context ? context->Player() : nullptr;
    // No living player is no firing: it spends no use.
    if (!AllyScope::IsAlive(player) || !CheckTriggerable(relics, context)) co_return false;
    // The count is read from the concrete handler type; a handler of another type counts as
    // holding no buffs.
    const auto* list = dynamic_cast<const CreatureBuffHandler*>(&player->BuffHandler());
    const int32_t held = list ? list->BuffCount() : 0;
    // The gate has already passed, so a player without buffs is still a firing, only one that
    // grants nothing.
    if (held < 1) co_return true;
    const auto buffTemplate = RelicsBuffGrant::Template(context, buff_);
    if (!buffTemplate) co_return true;
    // The amount is fixed before the grant: 3 held buffs at 2 stacks each ask for 6. If the
    // granted buff is new to the player, it counts only from the next firing on.
    granted_.Add(player, co_await RelicsBuffGrant::Grant("RelicsBhBuffCountBuff", player, player, buffTemplate, &overrides_, ct,
                                                         held * stackPerBuff_));
    co_return true;
}

bool RelicsBhBuffCountBuff::OnEnd(Relics& relics, IBattleContext* context) {
    if (!RelicsBehavior::OnEnd(relics, context)) {
        granted_.Clear();
        return false;
    }
    // No authored switch guards this take-back, unlike the isEnd_ check in RelicsBhBuff.
    granted_.TakeBackAll(RelicsBuffGrant::Template(context, buff_).get(), "OnEnd");
    return true;
}

}  // namespace cb::domain
