/*
 * Heals the resolved receivers by a share of their own max HP, then plays one effect for the whole
 * list. If ResolveReceivers returns false, nothing is healed or played and the firing returns
 * false. The heals are applied before the effect is awaited, so the HP change does not wait for
 * it.
 */
#include "domain/relic/RelicsBhHeal.h"

#include "domain/creature/Creature.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhHeal::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhHeal>("RelicsBhHeal")
                                                                                            .Field("_value", &RelicsBhHeal::value_)
                                                                                            .Field("_target", &RelicsBhHeal::target_)
                                                                                            .Field("_effectRef", &RelicsBhHeal::effectRef_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhHeal::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    AllyList receivers;
    if (!ResolveReceivers(relics, context, target_, receivers)) co_return false;
    // With the default value of 5, a receiver with 80 max HP is healed for 4 and one with 200 for
    // 10.
    for (Creature* receiver : receivers)
        if (receiver) RelicsEffects::Heal(context, receiver, receiver->MaxHp() * value_ * 0.01f);
    co_await RelicsEffects::Play(context, RelicsEffects::HealKey(context, effectRef_), receivers, ct);
    co_return true;
}

}  // namespace cb::domain
