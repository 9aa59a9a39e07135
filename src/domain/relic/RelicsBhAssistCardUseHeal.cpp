/*
 * Heals the player in answer to a card play. A firing passes the payload filter, then the shared
 * trigger gate, and then heals, plays the effect and pauses one after the other. The heal amount,
 * the pause and the effect reference come from the field table bound in StaticClass.
 */
#include "domain/relic/RelicsBhAssistCardUseHeal.h"

#include "domain/card/Card.h"
#include "domain/creature/Creature.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"
#include "platform/async/Awaitables.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhAssistCardUseHeal::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhAssistCardUseHeal>("RelicsBhAssistCardUseHeal")
                                             .Field("_healValue", &RelicsBhAssistCardUseHeal::healValue_)
                                             .Field("_waitTime", &RelicsBhAssistCardUseHeal::waitTime_)
                                             .Field("_effectRef", &RelicsBhAssistCardUseHeal::effectRef_));
    return info;
}

bool RelicsBhAssistCardUseHeal::Accepts(const RelicTriggerPayload& obj) const {
    const Card* card = PayloadCard(obj);
    return card && card->ExecuteType() != ::cb::tables::CardExecuteType::Attack;
}

::cb::platform::async::Task<bool> RelicsBhAssistCardUseHeal::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    // The payload is tested before the gate, so an attack card, or a payload without a card,
    // returns before CheckTriggerable can count a use.
    if (!Accepts(obj) || !CheckTriggerable(relics, context)) co_return false;
    Creature* player = RelicsEffects::Player(context);
    // Without a player the heal and its effect are skipped, but the pause still runs and the
    // firing still reports true.
    if (player) {
        RelicsEffects::Heal(context, player, static_cast<float>(healValue_));
        co_await RelicsEffects::PlayOn(context, RelicsEffects::HealKey(context, effectRef_), player, ct);
    }
    co_await ::cb::platform::async::Delay(waitTime_);
    co_return true;
}

}  // namespace cb::domain
