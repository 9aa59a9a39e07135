/*
 * Turns each use into a buff grant for the holder, with the code and stack count taken from the
 * field table. The work is left to GrantHolderBuff.
 */
#include "domain/buff/BuffBhCardUseBuff.h"

#include <memory>
#include <string_view>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhCardUseBuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhCardUseBuff>("BuffBhCardUseBuff", "cb::domain::BuffBhCardUseBuff")
            .Root(BuffBehavior::StaticRoot())
            .Field("_stackPerUse", &BuffBhCardUseBuff::stackPerUse_)
            .Field("_buffCode", &BuffBhCardUseBuff::buffCode_)
            .Field("_attachEffectRef", &BuffBhCardUseBuff::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhCardUseBuff::OnUse(Buff& self, const BuffUse&, ::cb::platform::async::CancellationToken token) const {
    // Returns the grant's own task, so the use is finished only when the grant is. The token is
    // moved because this is its last use here.
    return GrantHolderBuff(self, buffCode_, stackPerUse_, std::move(token));
}

}  // namespace cb::domain
