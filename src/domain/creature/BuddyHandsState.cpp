/*
 * Works out a buddy's seeded hand size and mana and its turn budget, clamping each sum to the
 * 32-bit range.
 */
#include "domain/creature/BuddyHandsState.h"

#include <algorithm>
#include <limits>

namespace cb::domain {

namespace {
// Widened parameters let two int32_t values add without overflow before the clamp.
int32_t SaturatingSum(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

int32_t BuddyHandsState::SeedHandCount(int32_t rowHandCount, int32_t relicBonus) {
    // Row 0 with bonus 1 gives 3 + 1 = 4.
    return SaturatingSum(rowHandCount > 0 ? rowHandCount : DEFAULT_HAND_COUNT, relicBonus);
}

int32_t BuddyHandsState::SeedMana(int32_t manaAtTier, int32_t relicBonus) {
    return SaturatingSum(manaAtTier > 0 ? manaAtTier : DEFAULT_MANA, relicBonus);
}

BuddyHandsState::TurnBudget BuddyHandsState::TakeTurnBudget() {
    // Built before the resets, which would otherwise lose the bonuses.
    const TurnBudget budget{SaturatingSum(Mana, PendingBonusMana), SaturatingSum(HandCount, PendingBonusHandCount)};
    PendingBonusMana = 0;
    PendingBonusHandCount = 0;
    return budget;
}

}  // namespace cb::domain
