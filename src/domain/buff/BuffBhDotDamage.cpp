/*
 * Deals stack-scaled damage of kind Pain to the holder on each use. It keeps the inherited spend
 * of one stack, where BuffBhBurn uses the same helper but spends them all.
 */
#include "domain/buff/BuffBhDotDamage.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhDotDamage::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhDotDamage>("BuffBhDotDamage", "cb::domain::BuffBhDotDamage")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damagePercent", &BuffBhDotDamage::damagePercent_)
            .Field("_attachEffectRef", &BuffBhDotDamage::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhDotDamage::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken) const {
    // The helper is called before the finished task is returned, and it reads the stack from self,
    // so spending must come after this step.
    DealBuffDamageOverTime(self, damagePercent_, DamageKind::Pain);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
