/*
 * Adds up damage from accepted firings in damageTaken_ and turns the sum into one heal when OnEnd
 * is accepted. Firings pass the gates before they count, so damage from a refused firing is not
 * healed later.
 */
#include "domain/relic/RelicsBhTurnDamageHeal.h"

#include "core/routines/TaskExtensions.h"
#include "domain/creature/Creature.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhTurnDamageHeal::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhTurnDamageHeal>("RelicsBhTurnDamageHeal")
                                             .Field("_value", &RelicsBhTurnDamageHeal::value_)
                                             .Field("_effectRef", &RelicsBhTurnDamageHeal::effectRef_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhTurnDamageHeal::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct) {
    const auto* taken = std::get_if<RelicDamageTaken>(&obj);
    // The payload is tested first, so another payload never reaches the gates.
    if (!taken || !CheckTriggerable(relics, context)) co_return false;
    damageTaken_ += static_cast<float>(taken->Damage);
    co_return true;
}

bool RelicsBhTurnDamageHeal::OnEnd(Relics& relics, IBattleContext* context) {
    // The sum is taken and cleared before the base class decides, so a refused end discards it
    // instead of carrying it over.
    const float taken = damageTaken_;
    damageTaken_ = 0;
    if (!RelicsBehavior::OnEnd(relics, context)) return false;
    // With the default value of 20, 50 damage gives 50 * 20 * 0.01 = 10 as the heal amount.
    if (taken > 0) HpRecovery(taken * value_ * 0.01f, context);
    return true;
}

// The heal is applied inside the call; the effect is started without waiting, under the player's
// lifetime token.
void RelicsBhTurnDamageHeal::HpRecovery(float amount, IBattleContext* context) {
    Creature* player = RelicsEffects::Player(context);
    if (!player) return;
    RelicsEffects::Heal(context, player, amount);
    ::cb::core::TaskExtensions::FireAndLog(RelicsEffects::PlayOn(context, RelicsEffects::HealKey(context, effectRef_), player, player->LifetimeToken()),
                                           "HpRecovery", __FILE__, __LINE__);
}

}  // namespace cb::domain
