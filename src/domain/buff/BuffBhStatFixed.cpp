/*
 * Holds a constant share on one of the holder's stats for as long as the buff lasts.
 * OnStackChanged files it and OnEnd withdraws it, both through the shared stat helpers with the
 * same code and direction.
 */
#include "domain/buff/BuffBhStatFixed.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhStatFixed::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhStatFixed>("BuffBhStatFixed", "cb::domain::BuffBhStatFixed")
            .Root(BuffBehavior::StaticRoot())
            .Field("_statCode", &BuffBhStatFixed::statCode_)
            .Field("_pushValue", &BuffBhStatFixed::pushValue_)
            .Field("_isDecrease", &BuffBhStatFixed::isDecrease_)
            .Field("_attachEffectRef", &BuffBhStatFixed::attachEffectRef_)
            .Build();
    return info;
}

void BuffBhStatFixed::OnStackChanged(Buff& self, int32_t, int32_t) const {
    // The stack arguments are ignored: pushValue_ 10 is filed as 10 at 1 stack and at 5, each call
    // setting the same share again under the same buff.
    SetBuffStatShare(self, statCode_, pushValue_, isDecrease_);
}

::cb::platform::async::Task<void> BuffBhStatFixed::OnEnd(Buff& self, ::cb::platform::async::CancellationToken) const {
    RemoveBuffStatShare(self, statCode_, isDecrease_);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
