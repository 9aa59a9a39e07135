#include "domain/relic/RelicsPlayerAmplify.h"

#include "domain/creature/IPlayerCombatant.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

::cb::async::Task<bool> RelicsPlayerAmplify::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    if (IPlayerCombatant* player = RelicsEffects::PlayerCombatant(context)) {
        const float raise = value_ * 0.01f;
        Write(*player, Read(*player) + raise);
        added_ += raise;
    }
    co_return true;
}

bool RelicsPlayerAmplify::OnEnd(Relics& relics, IBattleContext* context) {
    if (!RelicsBehavior::OnEnd(relics, context)) return false;
    if (IPlayerCombatant* player = RelicsEffects::PlayerCombatant(context); player && added_ != 0) Write(*player, Read(*player) - added_);
    added_ = 0;
    return true;
}

}  // namespace cb::domain
