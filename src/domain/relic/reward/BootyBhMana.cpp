/*
 * Passes the count to RunRewards::GrantMana and lets TakeEndAfter finish the slot with the result.
 */
#include "domain/relic/reward/BootyBhMana.h"

#include "domain/relic/reward/RunRewards.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBhMana::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = ::cb::tables::BehaviorClassBuilder<BootyBhMana>("BootyBhMana", "cb::domain::BootyBhMana")
                                                            .Root(BootyBehavior::StaticRoot())
                                                            .Field("count", &BootyBhMana::count)
                                                            .Build();
    return info;
}

void BootyBhMana::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    TakeEndAfter(RunRewards::GrantMana(context, count), uiBooty, bootyStruct);
}

bool BootyBhMana::TryOverrideCount(int32_t value) {
    // Replaces the authored count without a range check, zero and negative values included. It has
    // to happen before TakeStart, which reads count once when it makes the grant.
    count = value;
    return true;
}

}  // namespace cb::domain
