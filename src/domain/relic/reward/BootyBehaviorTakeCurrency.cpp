/*
 * Draws an amount between two authored bounds and grants it in the currency named by code. The
 * amount is drawn before the currency is looked up, so a code without a currency does not change
 * which random numbers the run consumes. The grant is then passed to TakeEndAfter, which ends the
 * slot.
 */
#include "domain/relic/reward/BootyBehaviorTakeCurrency.h"

#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/reward/IRewardTables.h"
#include "domain/creature/BattleRandom.h"
#include "domain/relic/reward/RunRewards.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBehaviorTakeCurrency::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBehaviorTakeCurrency>("BootyBehaviorTakeCurrency", "cb::domain::BootyBehaviorTakeCurrency")
            .Root(BootyBehavior::StaticRoot())
            .Field("currencyCode", &BootyBehaviorTakeCurrency::currencyCode)
            .Field("minValue", &BootyBehaviorTakeCurrency::minValue)
            .Field("maxValue", &BootyBehaviorTakeCurrency::maxValue)
            .Build();
    return info;
}

// The owner only names the caller in the error message and has no effect on the amount.
int32_t BootyBehaviorTakeCurrency::DrawAmount(BattleStreamsFacet* context, int32_t min, int32_t max, std::string_view owner) {
    // Reversed bounds never reach a random source: 10 and 5 give 10 with no draw. Equal bounds
    // pass this test and go on to the draw.
    if (max < min) {
        cb::log::Error("[" + std::string(owner) + "] minValue " + std::to_string(min) + " is above maxValue " + std::to_string(max) +
                       " — the amount is minValue");
        return min;
    }
    // The run's Booty stream comes first; the battle's Reward roll steps in when there is no
    // context or no dungeon stream.
    if (::cb::domain::DungeonRandom* random = context ? context->DungeonRandom() : nullptr)
        return random->Range(DungeonSeedType::Booty, min, max);
    return BattleRandom::RangeOf(context, BattleRoll::Reward, min, max);
}

void BootyBehaviorTakeCurrency::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    const int32_t amount = DrawAmount(context, minValue, maxValue, "BootyBehaviorTakeCurrency");
    const IRewardTables* tables = context ? context->RewardTables() : nullptr;
    // Stays null without tables. The grant is still called with that null, and its result still
    // goes to TakeEndAfter.
    const auto currency = tables ? tables->CurrencyObject(currencyCode) : nullptr;
    TakeEndAfter(RunRewards::GrantCurrency(context, currency.get(), amount), uiBooty, bootyStruct);
}

}  // namespace cb::domain
