/*
 * Combines a damage step with a lasting heal reduction on the holder. The two run separately:
 * OnUse deals the damage, while OnStackChanged adds the reduction and OnEnd takes it back, so
 * those two must keep using the same amount.
 */
#include "domain/buff/BuffBhBurn.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhBurn::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhBurn>("BuffBhBurn", "cb::domain::BuffBhBurn")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damagePercent", &BuffBhBurn::damagePercent_)
            .Field("_healReductionPercent", &BuffBhBurn::healReductionPercent_)
            .Field("_attachEffectRef", &BuffBhBurn::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhBurn::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken) const {
    DealBuffDamageOverTime(self, damagePercent_, DamageKind::Burn);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

void BuffBhBurn::OnStackChanged(Buff& self, int32_t previousStack, int32_t currentStack) const {
    // The share is added once, when the burn is first taken.
    Creature* holder = self.Holder();
    // Only the move from 0 to a positive stack counts. At 30 percent, going from 0 to 3 stacks
    // adds 0.3, and going from 3 to 5 adds nothing more.
    if (holder && previousStack == 0 && currentStack > 0 && healReductionPercent_ != 0) {
        holder->SetHealReduction(holder->HealReduction() + healReductionPercent_ * 0.01f);
    }
}

::cb::platform::async::Task<void> BuffBhBurn::OnEnd(Buff& self, ::cb::platform::async::CancellationToken) const {
    Creature* holder = self.Holder();
    // Subtracts the share instead of resetting to 0, which keeps reductions from other sources.
    // The amount does not depend on the stack at the end.
    if (holder && healReductionPercent_ != 0) holder->SetHealReduction(holder->HealReduction() - healReductionPercent_ * 0.01f);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
