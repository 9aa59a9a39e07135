/*
 * Makes the player lose a percentage of max HP through Player::HpDecrease once the trigger check
 * passes. The behaviour keeps no state and overrides no end step, so it does not give the HP back.
 */
#include "domain/relic/RelicsBhHpDecrease.h"

#include "domain/creature/AllyScope.h"
#include "domain/creature/Player.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhHpDecrease::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhHpDecrease>("RelicsBhHpDecrease").Field("_value", &RelicsBhHpDecrease::value_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhHpDecrease::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    Creature* player = RelicsEffects::Player(context);
    // The player is passed twice because the hit is its own; when not alive it loses nothing, yet
    // the firing returns true.
    if (AllyScope::IsAlive(player)) Player::HpDecrease(player, player, value_);
    co_return true;
}

}  // namespace cb::domain
