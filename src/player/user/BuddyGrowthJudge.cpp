/*
 * Gathers the cost and the balance for a buddy's next growth step from the tables and the player's
 * records, then leaves the decision to the plain comparisons in the header. A missing input, a
 * locked buddy or an unknown currency answers false.
 */
#include "player/user/BuddyGrowthJudge.h"

#include "domain/creature/Buddy.h"
#include "profile/currency/Currency.h"
#include "player/user/IReadOnlyUserCurrencyData.h"
#include "player/user/UserBuddyData.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

bool BuddyGrowthJudge::CanLevelUpNow(std::string_view code, cb::catalog::SpecLookup* lookup,
                                     IReadOnlyUserBuddyData* buddies, IReadOnlyUserCurrencyData* currencies) {
    if (code.empty() || !lookup || !buddies || !currencies || !buddies->IsUnlocked(code)) return false;
    const auto bond = lookup->CurrencyObject(BondFragmentCode);
    if (!bond) return false;
    // The cost is looked up by the current level; a cost of 0 answers false however large the
    // balance is.
    return CanLevelUp(lookup->BuddyLevelUpCost(buddies->GetLevel(code)), currencies->GetCurrencyCount(bond.get()));
}

bool BuddyGrowthJudge::CanAscendNow(std::string_view code, cb::catalog::SpecLookup* lookup,
                                    IReadOnlyUserBuddyData* buddies, IReadOnlyUserCurrencyData* currencies) {
    if (code.empty() || !lookup || !buddies || !currencies || !buddies->IsUnlocked(code)) return false;
    const auto buddy = lookup->BuddyObject(code);
    if (!buddy) return false;
    const auto fragments = lookup->CurrencyObject(buddy->FragmentCurrencyCode());
    if (!fragments) return false;
    // The same tier picks the cost and is checked against the maximum: tier 1 of 3 with cost 20
    // needs at least 20 fragments.
    const int32_t tier = buddies->GetTier(code);
    return CanAscend(tier, buddy->MaxTier(), buddy->AscendCost(tier), currencies->GetCurrencyCount(fragments.get()));
}

}  // namespace cb::player
