/*
 * Carries an amount from an end step to the next firing through pending_: OnEnd stores count_ when
 * Arms agrees, and OnExecuteAsync hands it to the subclass's Spend.
 */
#include "domain/relic/RelicsBhNextTurn.h"

#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

::cb::platform::async::Task<bool> RelicsBhNextTurn::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!context || !CheckTriggerable(relics, context)) co_return false;
    if (pending_ > 0) {
        const int32_t amount = pending_;
        // Cleared before Spend runs, so one arming can't be paid out twice.
        pending_ = 0;
        Spend(context, amount);
    }
    co_return true;
}

bool RelicsBhNextTurn::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    if (!fired || !context) return false;
    // firedInBattle_ records an arming, not a firing: a turn that fails Arms doesn't use up the
    // one chance.
    if ((!oncePerBattle_ || !firedInBattle_) && Arms(context)) {
        firedInBattle_ = true;
        // Assigned, not added: arming twice with a count_ of 2 leaves 2.
        pending_ = count_;
    }
    return true;
}


}  // namespace cb::domain
