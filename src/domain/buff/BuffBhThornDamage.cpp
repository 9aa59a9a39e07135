/*
 * Strikes back at whoever hit the holder. OnUse takes the attacker from the use data, adds the
 * holder's ThornDamage stat to the stacked percent, and applies the result as a hit from the
 * holder.
 */
#include "domain/buff/BuffBhThornDamage.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhThornDamage::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhThornDamage>("BuffBhThornDamage", "cb::domain::BuffBhThornDamage")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damagePercent", &BuffBhThornDamage::damagePercent_)
            .Field("_attachEffectRef", &BuffBhThornDamage::attachEffectRef_)
            .Build();
    return info;
}

namespace {
constexpr std::string_view ThornDamage = "ThornDamage";
}  // namespace

::cb::platform::async::Task<void> BuffBhThornDamage::OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken) const {
    Creature* holder = self.Holder();
    Creature* attacker = use.Other;
    // A hit without an attacker, or one the holder dealt to itself, brings no answer. The attacker
    // must be alive, while the holder need only exist and not be destroyed.
    if (holder == nullptr || attacker == nullptr || attacker == holder || attacker->IsDestroyed() || !attacker->IsAlive() ||
        holder->IsDestroyed()) {
        return ::cb::platform::async::Task<void>::CompletedTask();
    }
    // The stat is added once and not per stack: 20 percent at 3 stacks with a ThornDamage of 15
    // gives 75. Without stats the sum stays at 60.
    float value = damagePercent_ * static_cast<float>(self.Stack());
    if (const Stats* stats = holder->GetStats()) value += stats->GetValue(ThornDamage);
    holder->ApplyDamage(attacker, value, nullptr, true, DamageKind::Thorn);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
