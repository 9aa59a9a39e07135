/*
 * Files up to two bonuses on the holder's stats while the buff is held. OnStackChanged sets them
 * and OnEnd withdraws them, both reaching the stats through member pointers instead of a lookup by
 * code.
 */
#include "domain/buff/BuffBhVulnerable.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Stats.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhVulnerable::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhVulnerable>("BuffBhVulnerable", "cb::domain::BuffBhVulnerable")
            .Root(BuffBehavior::StaticRoot())
            .Field("_damageIncrease", &BuffBhVulnerable::damageIncrease_)
            .Field("_shieldReduce", &BuffBhVulnerable::shieldReduce_)
            .Field("_attachEffectRef", &BuffBhVulnerable::attachEffectRef_)
            .Build();
    return info;
}

// The IncreasedDamage and ReducedShield stats, which the holder's Stats keeps references to.
void BuffBhVulnerable::OnStackChanged(Buff& self, int32_t, int32_t) const {
    // The previous and current stacks are ignored, so every change files the same value: a
    // damageIncrease_ of 25 stays 25 at 1 stack or 4. The false selects a bonus on the stat, and
    // the removal must pass the same.
    SetBuffStatShare(self, &Stats::increasedDamageStat, damageIncrease_, false);
    if (shieldReduce_ != 0) SetBuffStatShare(self, &Stats::reducedShieldStat, shieldReduce_, false);
}

::cb::platform::async::Task<void> BuffBhVulnerable::OnEnd(Buff& self, ::cb::platform::async::CancellationToken) const {
    RemoveBuffStatShare(self, &Stats::increasedDamageStat, false);
    // Withdrawn without testing shieldReduce_, so a share filed earlier is still removed if the
    // field is 0 by now.
    RemoveBuffStatShare(self, &Stats::reducedShieldStat, false);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
