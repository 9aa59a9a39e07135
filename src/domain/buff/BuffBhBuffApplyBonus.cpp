/*
 * Adds stacks to the buff whose application triggered the use, not to the buff that owns this
 * behaviour. OnUse reaches that buff through the use's data, then goes by its holder to the list
 * that keeps it.
 */
#include "domain/buff/BuffBhBuffApplyBonus.h"

#include "domain/buff/Buff.h"
#include "domain/buff/BuffEffects.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Creature.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BuffBhBuffApplyBonus::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BuffBhBuffApplyBonus>("BuffBhBuffApplyBonus", "cb::domain::BuffBhBuffApplyBonus")
            .Root(BuffBehavior::StaticRoot())
            .Field("_bonusStack", &BuffBhBuffApplyBonus::bonusStack_)
            .Field("_attachEffectRef", &BuffBhBuffApplyBonus::attachEffectRef_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> BuffBhBuffApplyBonus::OnUse(Buff&, const BuffUse& use, ::cb::platform::async::CancellationToken) const {
    Buff* applied = use.AppliedBuff;
    // The receiver may be another creature than this buff's own holder, so self is not consulted.
    // Each lookup passes null on, and a use without an applied buff adds nothing.
    Creature* receiver = applied ? applied->Holder() : nullptr;
    auto* list = receiver ? receiver->BuffHandler().AsBuffHandler() : nullptr;
    if (list) list->AddStack(*applied, bonusStack_);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
