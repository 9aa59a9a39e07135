/*
 * Collects the claimable rows of a fund on one tier, grants their rewards as a single ledger
 * change and then marks the rows claimed and saves. The guard is held across that awaited grant.
 * The two marking methods record which fund unlocks were shown and save as well.
 */
#include "services/economy/FundService.h"

#include <string>
#include <vector>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/parse/SpecDataParser.h"
#include "domain/relic/reward/DungeonRewardHelper.h"
#include "player/fund/FundRules.h"
#include "profile/shop/UserFundData.h"
#include "services/economy/ClaimScope.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"

namespace cb::services {

using Items = std::vector<text::ObtainableItem>;

FundService::FundService(IServiceHost& host, profile::UserFundData& record, const player::IClearProgress& progress,
                         const profile::IReadOnlyUserPurchaseData& purchases, IInventoryGateway& inventory,
                         domain::DungeonRewardHelper& rewards)
    : host_(host), record_(record), progress_(progress), purchases_(purchases), inventory_(inventory), rewards_(rewards) {}

Task<Items> FundService::Claim(int32_t fundId, int32_t tier) {
    const auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) co_return Items{};
    // Fund and tier both belong to the key, so the normal and rare tiers of one fund can be
    // claimed side by side.
    ClaimScope scope(guard_, "fund:" + std::to_string(fundId) + ":" + std::to_string(tier));
    if (!scope.Entered()) co_return Items{};
    Items items;
    std::vector<int32_t> rows;
    for (const auto* row : lookup->FundRewardsByFundId(fundId)) {
        if (!player::FundClaimRule::IsClaimable(row, tier, &progress_, &record_, &purchases_)) continue;
        // A tier other than Rare takes the normal rewards.
        const auto& cells = tier == player::FundClaimRule::Rare ? row->RareRewards : row->NormalRewards;
        for (auto& item : catalog::SpecDataParser::ParseRewards(cells.ToVector<std::string>())) items.push_back(std::move(item));
        // Row ids are kept apart from the items, since one row may give several items and is
        // marked once.
        rows.push_back(row->Id);
    }
    if (rows.empty()) co_return Items{};
    items = rewards_.ResolveRandoms(items);
    const bool granted = co_await inventory_.ApplyObtainablesAsync(items, std::string(Reason), std::to_string(tier), {});
    if (!granted) co_return Items{};
    // Marking waits for the grant, so after a refusal the same rows can be claimed again.
    for (const int32_t id : rows) record_.Internal_Claim(id, tier);
    co_await host_.SaveDirtyAsync();
    co_return items;
}

Task<void> FundService::MarkUnlockShown(std::vector<int32_t> fundIds) {
    if (fundIds.empty()) co_return;
    for (const int32_t id : fundIds) record_.Internal_MarkUnlockShown(id);
    co_await host_.SaveDirtyAsync();
}

Task<void> FundService::MarkBaseline(std::vector<int32_t> fundIds) {
    for (const int32_t id : fundIds) record_.Internal_MarkUnlockShown(id);
    // Set even for an empty list, so this method has no early return as MarkUnlockShown does.
    record_.Internal_MarkBaselineDone();
    co_await host_.SaveDirtyAsync();
}

}  // namespace cb::services
