/*
 * Pays a subscription's day reward: it checks the claim, enters a guard for the product, rolls and
 * grants the items, and only then marks the day and saves. HasClaimableDayReward is both the
 * public query and the claim's own first test.
 */
#include "services/economy/SubscribeService.h"

#include <string>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "profile/shop/ShopProdItem.h"
#include "profile/shop/UserSubscribeData.h"
#include "services/economy/ClaimScope.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"

namespace cb::services {

using Items = std::vector<text::ObtainableItem>;

SubscribeService::SubscribeService(IServiceHost& host, profile::UserSubscribeData& record, IInventoryGateway& inventory,
                                   domain::DungeonRewardHelper& rewards, const profile::IShopSpecSource& spec)
    : host_(host), record_(record), inventory_(inventory), rewards_(rewards), spec_(spec) {}

bool SubscribeService::HasClaimableDayReward(int32_t productId) const {
    auto* lookup = catalog::SpecCatalog::Current();
    const auto product = lookup ? lookup->ShopProdObject(profile::ShopProdKind::Subscribe, productId) : nullptr;
    if (!product || product->DayRewardItems(&spec_).empty()) return false;
    return record_.IsHeld(productId) && !record_.WasDayClaimedToday(productId);
}

Task<Items> SubscribeService::ClaimDayReward(int32_t productId) {
    if (!HasClaimableDayReward(productId)) co_return Items{};
    // The key holds the product id, as in "sub:7", so claims of different products do not block
    // each other.
    ClaimScope scope(guard_, "sub:" + std::to_string(productId));
    if (!scope.Entered()) co_return Items{};
    // Used without a null test because HasClaimableDayReward has just found catalog and product,
    // with no await since.
    const auto product = catalog::SpecCatalog::Current()->ShopProdObject(profile::ShopProdKind::Subscribe, productId);
    Items items = rewards_.ResolveRandoms(product->DayRewardItems(&spec_));
    const bool granted =
        co_await inventory_.ApplyObtainablesAsync(items, std::string(Reason), std::to_string(productId), {});
    // A refused grant leaves the day unmarked, so the player can claim again.
    if (!granted) co_return Items{};
    record_.Internal_MarkDayClaimed(productId);
    co_await host_.SaveDirtyAsync();
    co_return items;
}

}  // namespace cb::services
