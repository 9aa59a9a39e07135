#pragma once
// Growth fund rules: a fund (and its group) is unlocked once any of its steps is cleared; a
// step's reward on a track is claimable once its condition is met and it was not claimed yet,
// and the paid (Rare) track only when the fund was bought. Tables are read from the lookup
// passed in (null: no tables).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/fund/DungeonClear.h"
#include "tables/schema/SheetRecords.h"

namespace cb::catalog {
class SpecLookup;
}

namespace cb::profile {
class IReadOnlyUserFundData;
class IReadOnlyUserPurchaseData;
}  // namespace cb::profile
namespace cb::player {


class FundUnlockRule {
public:
    static bool IsUnlocked(const cb::catalog::SpecLookup* lookup, const IClearProgress* progress, int32_t fundId);
    static bool IsGroupUnlocked(const cb::catalog::SpecLookup* lookup, const IClearProgress* progress,
                                std::string_view group);
    static std::vector<const cb::tables::ShopProd_FundRow*> UnlockedProducts(
        const cb::catalog::SpecLookup* lookup, const IClearProgress* progress,
        const std::vector<const cb::tables::ShopProd_FundRow*>& products);
    // The distinct non-empty groups in order of first appearance that are unlocked.
    static std::vector<std::string> UnlockedGroups(const cb::catalog::SpecLookup* lookup, const IClearProgress* progress);
    // Per unlocked group, its unlocked funds in table order.
    static std::vector<const cb::tables::ShopProd_FundRow*> AllUnlockedProducts(const cb::catalog::SpecLookup* lookup,
                                                                              const IClearProgress* progress);
};

class FundClaimRule {
public:
    static constexpr int32_t Free = 0;  // pays NormalRewards
    static constexpr int32_t Rare = 1;  // pays RareRewards; needs the fund bought

    // The row is given, its condition met, a fund record exists and (row, tier) is not yet
    // claimed; for Rare also the fund's product ("Fund:<FundId>") was bought. Any other tier is
    // never claimable.
    static bool IsClaimable(const cb::tables::FundRewardRow* row, int32_t tier, const IClearProgress* progress,
                            const profile::IReadOnlyUserFundData* funds, const profile::IReadOnlyUserPurchaseData* purchases);
    // Whether the fund's product was bought.
    static bool IsFundBought(int32_t fundId, const profile::IReadOnlyUserPurchaseData* purchases);
};

}  // namespace cb::player
