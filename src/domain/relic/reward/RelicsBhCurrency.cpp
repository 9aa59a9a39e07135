/*
 * Looks the configured currency up in the battle context's reward tables and starts its grant as a
 * detached task. The lookup is repeated at each firing, so no table object is kept between
 * firings.
 */
#include "domain/relic/reward/RelicsBhCurrency.h"

#include "core/routines/TaskExtensions.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/reward/IRewardTables.h"
#include "domain/relic/reward/RunRewards.h"
#include "profile/currency/Currency.h"

namespace cb::domain {

// Ties the field names "_currencyCode" and "_value" to the members, so renaming a member leaves
// those names as they are.
const ::cb::tables::BehaviorClassInfo& RelicsBhCurrency::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCurrency>("RelicsBhCurrency")
                                                                                            .Field("_currencyCode", &RelicsBhCurrency::currencyCode_)
                                                                                            .Field("_value", &RelicsBhCurrency::value_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhCurrency::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    const IRewardTables* tables = context ? context->RewardTables() : nullptr;
    // The currency is held by the grant's own task for as long as its presentation runs.
    std::shared_ptr<const profile::Currency> currency = tables ? tables->CurrencyObject(currencyCode_) : nullptr;
    // A null context, missing tables and an unknown code all end up here as a null currency. The
    // result is still true: it tells that the trigger check passed, not that something was
    // granted.
    if (currency) {
        ::cb::core::TaskExtensions::FireAndLog(GrantHeld(context, std::move(currency), value_), "OnExecuteAsync", __FILE__, __LINE__);
    }
    co_return true;
}

::cb::platform::async::Task<void> RelicsBhCurrency::GrantHeld(IBattleContext* context, std::shared_ptr<const profile::Currency> currency,
                                                    int32_t amount) {
    // GrantCurrency gets a raw pointer. The shared pointer parameter lives in this coroutine's
    // frame until the await is over, which keeps the object alive that long.
    co_await RunRewards::GrantCurrency(context, currency.get(), amount);
}

}  // namespace cb::domain
