/*
 * Grants the holder shield in proportion to the held buff's stacks. OnUse works out the amount and
 * hands it to the holder's shield handler, naming the buff's damage source as the giver.
 */
#include "domain/buff/BuffBhShield.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhShield::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhShield>("BuffBhShield", "cb::domain::BuffBhShield")
            .Root(BuffBehavior::StaticRoot())
            .Field("_stackValue", &BuffBhShield::stackValue_)
            .Field("_attachEffectRef", &BuffBhShield::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhShield::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken token) const {
    Creature* holder = self.Holder();
    // A holder that is gone or dead gets an already completed task, so the caller can await the
    // result either way.
    if (holder == nullptr || holder->IsDestroyed() || !holder->IsAlive()) return ::cb::platform::async::Task<void>::CompletedTask();
    // The handler's own task is returned, so awaiting OnUse awaits the shield gain. With
    // stackValue_ 3 and 4 stacks the amount is 12.
    return holder->ShieldHandler().AddShieldAsync(stackValue_ * static_cast<float>(self.Stack()), BuffDamageSource(self), token);
}

}  // namespace cb::domain
