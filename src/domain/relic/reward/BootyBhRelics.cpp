/*
 * Builds a pool from the relic codes, asks the run for one available relic and grants it through
 * RunRewards. Paths with nothing to grant end the slot directly, and the others leave that to
 * TakeEndAfter.
 */
#include "domain/relic/reward/BootyBhRelics.h"

#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/relic/reward/IRewardTables.h"
#include "domain/relic/reward/RunRewards.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBhRelics::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBhRelics>("BootyBhRelics", "cb::domain::BootyBhRelics")
            .Root(BootyBehavior::StaticRoot())
            .Field("relicPoolCodes", &BootyBhRelics::relicPoolCodes)
            .Build();
    return info;
}

void BootyBhRelics::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    IRunData* run = context ? context->GameUserData() : nullptr;
    if (!run) {
        TakeEnd(uiBooty, bootyStruct);
        return;
    }
    // Stays empty without tables or known codes and is passed on even then, which leaves the
    // choice of pool to GetAvailableRelics.
    IRunData::RelicList pool;
    if (const IRewardTables* tables = context->RewardTables()) {
        for (const auto& code : relicPoolCodes)
            if (auto relic = tables->RelicObject(code)) pool.push_back(std::move(relic));
    }
    const auto offered = run->GetAvailableRelics(&pool, 1, context->DungeonRandom());
    // One relic was asked for, so the front entry is the whole answer; an empty list and a null
    // entry are treated alike.
    if (offered.empty() || !offered.front()) {
        TakeEnd(uiBooty, bootyStruct);
        return;
    }
    TakeEndAfter(RunRewards::GrantRelic(context, offered.front().get(), {}), uiBooty, bootyStruct);
}

}  // namespace cb::domain
