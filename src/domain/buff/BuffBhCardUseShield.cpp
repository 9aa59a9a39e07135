/*
 * Converts the holder's attack formula into shield on each use. Since a use spends no stacks, the
 * same stack scales the next one too, unless something else changes it.
 */
#include "domain/buff/BuffBhCardUseShield.h"

#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhCardUseShield::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhCardUseShield>("BuffBhCardUseShield", "cb::domain::BuffBhCardUseShield")
            .Root(BuffBehavior::StaticRoot())
            .Field("_shieldPercent", &BuffBhCardUseShield::shieldPercent_)
            .Field("_attachEffectRef", &BuffBhCardUseShield::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhCardUseShield::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken token) const {
    Creature* holder = LivingHolder(self);
    if (holder == nullptr || shieldPercent_ <= 0) return ::cb::platform::async::Task<void>::CompletedTask();
    // Percent and stack are multiplied before the formula runs: 20 percent at 3 stacks asks for 60
    // percent.
    const int32_t shield = holder->GetDamage(shieldPercent_ * static_cast<float>(self.Stack()));
    // A result below 1 adds no shield and ends the step at once; otherwise the caller waits on the
    // shield's own task.
    if (shield < 1) return ::cb::platform::async::Task<void>::CompletedTask();
    return holder->ShieldHandler().AddShieldAsync(static_cast<float>(shield), holder, std::move(token));
}

}  // namespace cb::domain
