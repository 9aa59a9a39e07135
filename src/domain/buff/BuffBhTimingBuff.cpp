/*
 * Gives the holder another buff each time this one is used. OnUse rejects an empty code and leaves
 * the holder checks, the template lookup and the application to GrantHolderBuff.
 */
#include "domain/buff/BuffBhTimingBuff.h"

#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhTimingBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhTimingBuff>("BuffBhTimingBuff", "cb::domain::BuffBhTimingBuff")
            .Root(BuffBehavior::StaticRoot())
            .Field("_count", &BuffBhTimingBuff::count_)
            .Field("_buffCode", &BuffBhTimingBuff::buffCode_)
            .Field("_attachEffectRef", &BuffBhTimingBuff::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhTimingBuff::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken token) const {
    // Needed because GrantHolderBuff reads an empty code as this buff itself and would add count_
    // stacks to it.
    if (buffCode_.empty()) return ::cb::platform::async::Task<void>::CompletedTask();
    // The code travels as a view of buffCode_, which must stay unchanged until the lookup is done.
    return GrantHolderBuff(self, buffCode_, count_, std::move(token));
}

}  // namespace cb::domain
