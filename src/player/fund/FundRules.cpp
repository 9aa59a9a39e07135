/*
 * Decides which growth funds are open to a player and whether one step's reward can be taken.
 * Unlocking is built in layers: a fund opens through its steps, a group through its funds, and the
 * full product list walks the open groups, so a change to the step test reaches every list.
 * Claiming looks at a single row and combines the same clear test with the claim and purchase
 * records. Nothing is stored or modified here.
 */
#include "player/fund/FundRules.h"

#include <algorithm>

#include "profile/shop/ShopProdKey.h"
#include "profile/shop/UserFundData.h"
#include "profile/shop/UserPurchaseData.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

bool FundUnlockRule::IsUnlocked(const cb::catalog::SpecLookup* lookup, const IClearProgress* progress, int32_t fundId) {
    if (lookup == nullptr || lookup->Tables() == nullptr) return false;
    // One cleared step is enough, whichever it is: with steps at floors 5, 10 and 20, clearing
    // floor 5 opens the fund. A fund without rows stays locked.
    for (const auto* row : lookup->FundRewardsByFundId(fundId)) {
        if (DungeonProgress::IsCleared(progress, row->DungeonClear.view())) return true;
    }
    return false;
}

bool FundUnlockRule::IsGroupUnlocked(const cb::catalog::SpecLookup* lookup, const IClearProgress* progress,
                                     std::string_view group) {
    if (lookup == nullptr || group.empty()) return false;
    for (const auto* fund : lookup->FundsByGroup(group)) {
        if (IsUnlocked(lookup, progress, fund->Id)) return true;
    }
    return false;
}

std::vector<const cb::tables::ShopProd_FundRow*> FundUnlockRule::UnlockedProducts(
    const cb::catalog::SpecLookup* lookup, const IClearProgress* progress,
    const std::vector<const cb::tables::ShopProd_FundRow*>& products) {
    std::vector<const cb::tables::ShopProd_FundRow*> out;
    for (const auto* fund : products) {
        if (fund != nullptr && IsUnlocked(lookup, progress, fund->Id)) out.push_back(fund);
    }
    return out;
}

std::vector<std::string> FundUnlockRule::UnlockedGroups(const cb::catalog::SpecLookup* lookup,
                                                        const IClearProgress* progress) {
    std::vector<std::string> out;
    if (lookup == nullptr) return out;
    for (const auto& group : lookup->FundGroups()) {
        if (!group.empty() && IsGroupUnlocked(lookup, progress, group)) out.push_back(group);
    }
    return out;
}

std::vector<const cb::tables::ShopProd_FundRow*> FundUnlockRule::AllUnlockedProducts(const cb::catalog::SpecLookup* lookup,
                                                                                   const IClearProgress* progress) {
    std::vector<const cb::tables::ShopProd_FundRow*> out;
    for (const auto& group : UnlockedGroups(lookup, progress)) {
        // A group counts as unlocked through a single fund, so its other funds may still be locked
        // and have to be filtered again.
        const auto unlocked = UnlockedProducts(lookup, progress, lookup->FundsByGroup(group));
        out.insert(out.end(), unlocked.begin(), unlocked.end());
    }
    return out;
}

bool FundClaimRule::IsFundBought(int32_t fundId, const profile::IReadOnlyUserPurchaseData* purchases) {
    if (purchases == nullptr) return false;
    return purchases->GetResetCount(profile::ShopProdKey::Build(profile::ShopProdKind::Fund, fundId), cb::tables::ResetDateType::None) >= 1;
}

bool FundClaimRule::IsClaimable(const cb::tables::FundRewardRow* row, int32_t tier, const IClearProgress* progress,
                                const profile::IReadOnlyUserFundData* funds, const profile::IReadOnlyUserPurchaseData* purchases) {
    // Refusing other tiers here lets the last line treat everything that is not Free as Rare.
    if (row == nullptr || funds == nullptr || (tier != Free && tier != Rare)) return false;
    if (!DungeonProgress::IsCleared(progress, row->DungeonClear.view())) return false;
    if (funds->IsClaimed(row->Id, tier)) return false;
    // Purchases matter for Rare alone: without a purchase record Free can still be claimed, while
    // Rare is refused.
    return tier == Free || IsFundBought(row->FundId, purchases);
}

}  // namespace cb::player
