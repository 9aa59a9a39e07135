/*
 * Shields the player by a share of max HP when the configured card is played. With an effect set,
 * the shield arrives only after the awaited effect; without one it is added at once.
 */
#include "domain/relic/RelicsBhCardUseShield.h"

#include "domain/creature/Creature.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseShield::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseShield>("RelicsBhCardUseShield")
                                             .Field("_card", &RelicsBhCardUseShield::card_)
                                             .Field("_value", &RelicsBhCardUseShield::value_)
                                             .Field("_effectRef", &RelicsBhCardUseShield::effectRef_));
    return info;
}

bool RelicsBhCardUseShield::Accepts(const RelicTriggerPayload& obj) const { return RelicsEffects::IsCardOf(PayloadCard(obj), card_); }

::cb::platform::async::Task<bool> RelicsBhCardUseShield::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    if (!Accepts(obj) || !CheckTriggerable(relics, context)) co_return false;
    Creature* player = RelicsEffects::Player(context);
    if (!player) co_return false;
    // Worked out before the effect is awaited, so a change of max HP during the effect does not
    // alter it. With 200 max HP and value_ 10 the shield is 20.
    const float amount = player->MaxHp() * (value_ * 0.01f);
    const bool visual = !effectRef_.empty();
    if (visual) co_await RelicsEffects::PlayOn(context, effectRef_, player, ct);
    // The same flag that played the effect is handed on, so the two visuals do not both show.
    player->ShieldHandler().AddShield(amount, player, visual);
    co_return true;
}

}  // namespace cb::domain
