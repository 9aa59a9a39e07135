/*
 * Heals the holder in proportion to the held buff's stacks. StaticClass binds the per-stack amount
 * to its field, and OnUse multiplies it by the current stack and finishes at once, with nothing to
 * await.
 */
#include "domain/buff/BuffBhHeal.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhHeal::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhHeal>("BuffBhHeal", "cb::domain::BuffBhHeal")
            .Root(BuffBehavior::StaticRoot())
            .Field("_stackValue", &BuffBhHeal::stackValue_)
            .Field("_attachEffectRef", &BuffBhHeal::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhHeal::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken) const {
    // With stackValue_ 2.5 and 4 stacks the holder is given 10 HP; a null or destroyed holder is
    // skipped and the task still completes.
    if (Creature* holder = self.Holder(); holder && !holder->IsDestroyed()) holder->ChangeHp(stackValue_ * static_cast<float>(self.Stack()));
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
