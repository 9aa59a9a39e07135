/*
 * Heals the player by a share of max HP when the configured card is played. The heal is applied
 * first and the effect is awaited after it, so the task ends when the effect does.
 */
#include "domain/relic/RelicsBhCardUseHeal.h"

#include "domain/creature/Creature.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseHeal::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseHeal>("RelicsBhCardUseHeal")
                                             .Field("_card", &RelicsBhCardUseHeal::card_)
                                             .Field("_value", &RelicsBhCardUseHeal::value_)
                                             .Field("_effectRef", &RelicsBhCardUseHeal::effectRef_));
    return info;
}

bool RelicsBhCardUseHeal::Accepts(const RelicTriggerPayload& obj) const { return RelicsEffects::IsCardOf(PayloadCard(obj), card_); }

::cb::platform::async::Task<bool> RelicsBhCardUseHeal::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    if (!Accepts(obj) || !CheckTriggerable(relics, context)) co_return false;
    Creature* player = RelicsEffects::Player(context);
    // Without a player the result is false, although CheckTriggerable has already passed by then.
    if (!player) co_return false;
    // The share is of max HP, not of the HP missing: value_ 5 with 200 max HP asks for 10.
    RelicsEffects::Heal(context, player, value_ * player->MaxHp() * 0.01f);
    co_await RelicsEffects::PlayOn(context, RelicsEffects::HealKey(context, effectRef_), player, ct);
    co_return true;
}

}  // namespace cb::domain
