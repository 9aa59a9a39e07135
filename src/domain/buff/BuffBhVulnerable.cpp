#include "domain/buff/BuffBhVulnerable.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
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

namespace {
constexpr std::string_view IncreasedDamage = "IncreasedDamage";
constexpr std::string_view ReducedShield = "ReducedShield";
}  // namespace

void BuffBhVulnerable::OnStackChanged(Buff& self, int32_t, int32_t) const {
    SetBuffStatShare(self, IncreasedDamage, damageIncrease_, false);
    if (shieldReduce_ != 0) SetBuffStatShare(self, ReducedShield, shieldReduce_, false);
}

::cb::platform::async::Task<void> BuffBhVulnerable::OnEnd(Buff& self, ::cb::platform::async::CancellationToken) const {
    RemoveBuffStatShare(self, IncreasedDamage, false);
    RemoveBuffStatShare(self, ReducedShield, false);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
