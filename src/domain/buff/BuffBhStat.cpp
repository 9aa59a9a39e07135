/*
 * Keeps one stat share in step with the held buff's stacks. Each stack change computes the share
 * through ValueFor and files it again, and OnEnd takes it away using the same stat code and
 * direction.
 */
#include "domain/buff/BuffBhStat.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhStat::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhStat>("BuffBhStat", "cb::domain::BuffBhStat")
            .Root(BuffBehavior::StaticRoot())
            .Field("_statCode", &BuffBhStat::statCode_)
            .Field("_defaultPushValue", &BuffBhStat::defaultPushValue_)
            .Field("_stackValue", &BuffBhStat::stackValue_)
            .Field("_isDecrease", &BuffBhStat::isDecrease_)
            .Field("_attachEffectRef", &BuffBhStat::attachEffectRef_)
            .Build();
    return info;
}

float BuffBhStat::ValueFor(int32_t stack) const {
    // The two values are alternatives and are not added: stackValue_ 2 at 3 stacks gives 6, while
    // stackValue_ 0 with defaultPushValue_ 5 gives 5 at any stack. A negative stackValue_ also
    // selects the flat value.
    return stackValue_ > 0 ? stackValue_ * static_cast<float>(stack) : defaultPushValue_;
}

void BuffBhStat::OnStackChanged(Buff& self, int32_t, int32_t currentStack) const {
    SetBuffStatShare(self, statCode_, ValueFor(currentStack), isDecrease_);
}

::cb::platform::async::Task<void> BuffBhStat::OnEnd(Buff& self, ::cb::platform::async::CancellationToken) const {
    RemoveBuffStatShare(self, statCode_, isDecrease_);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
