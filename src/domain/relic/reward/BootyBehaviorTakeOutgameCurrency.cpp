/*
 * Pays an out-game currency reward in one pass of TakeStart. The amount is rolled by
 * BootyBehaviorTakeCurrency's shared DrawAmount, the currency is looked up by code, and both go to
 * RunRewards. TakeEndAfter receives that grant together with the slot.
 */
#include "domain/relic/reward/BootyBehaviorTakeOutgameCurrency.h"

#include "domain/creature/IBattleContext.h"
#include "domain/relic/reward/BootyBehaviorTakeCurrency.h"
#include "domain/relic/reward/IRewardTables.h"
#include "domain/relic/reward/RunRewards.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBehaviorTakeOutgameCurrency::StaticClass() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBehaviorTakeOutgameCurrency>("BootyBehaviorTakeOutgameCurrency",
                                                                              "cb::domain::BootyBehaviorTakeOutgameCurrency")
            .Root(BootyBehavior::StaticRoot())
            .Field("currencyCode", &BootyBehaviorTakeOutgameCurrency::currencyCode)
            .Field("minValue", &BootyBehaviorTakeOutgameCurrency::minValue)
            .Field("maxValue", &BootyBehaviorTakeOutgameCurrency::maxValue)
            .Field("takeImmediately", &BootyBehaviorTakeOutgameCurrency::takeImmediately)
            .Build();
    return info;
}

void BootyBehaviorTakeOutgameCurrency::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    // Drawn before the lookup, so a missing currency still uses up the roll. With 10 and 20 the
    // amount is 10 to 19.
    const int32_t amount = BootyBehaviorTakeCurrency::DrawAmount(context, minValue, maxValue, "BootyBehaviorTakeOutgameCurrency");
    const IRewardTables* tables = context ? context->RewardTables() : nullptr;
    // Null without a context or tables; the grant is still called, so the slot ends along one
    // path.
    const auto currency = tables ? tables->CurrencyObject(currencyCode) : nullptr;
    TakeEndAfter(RunRewards::GrantOutgameCurrency(context, currency.get(), amount, takeImmediately), uiBooty, bootyStruct);
}

}  // namespace cb::domain
