/*
 * Computes tiers, caps and stat totals from the two training levels. Sums run in 64 bits and are
 * clamped to int32 on return. For attack 23 and HP 30 the tier is 2, the cap 30 and the rank 3.
 */
#include "player/user/TrainingCalc.h"

#include <algorithm>
#include <limits>

#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

namespace {
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -Int32Max - 1, Int32Max)); }
}  // namespace

int32_t TrainingCalc::Tier(int32_t atkLevel, int32_t hpLevel) { return std::min(atkLevel, hpLevel) / LEVELS_PER_TIER; }

int32_t TrainingCalc::Cap(int32_t tier) { return Clamp32(static_cast<int64_t>(tier) * LEVELS_PER_TIER + LEVELS_PER_TIER); }

// One more than the sum of both levels: 23 and 30 give 54.
int32_t TrainingCalc::NextFloor(int32_t atkLevel, int32_t hpLevel) {
    return Clamp32(static_cast<int64_t>(atkLevel) + hpLevel + 1);
}

// The level counted from the start of the tier: level 23 in tier 2 shows as 3.
int32_t TrainingCalc::DisplayLevel(int32_t level, int32_t tier) {
    return Clamp32(level - static_cast<int64_t>(tier) * LEVELS_PER_TIER);
}

int32_t TrainingCalc::RankId(int32_t tier) { return Clamp32(static_cast<int64_t>(tier) + 1); }

std::pair<int32_t, int32_t> TrainingCalc::ComputeTotalStats(int32_t atkLevel, int32_t hpLevel,
                                                            const cb::catalog::SpecLookup* lookup) {
    if (!lookup) return {0, 0};
    int64_t hp = 0;
    int64_t atk = 0;
    if (atkLevel > 0 || hpLevel > 0) {
        for (int64_t k = 1;; ++k) {
            const auto* row = lookup->TrainingAdvance(static_cast<int32_t>(std::min<int64_t>(k, Int32Max)));
            if (!row) break;
            // Row k covers the ten levels above this floor. With attack 23 and HP 30, rows 1 and 2
            // count ten levels for each stat, and row 3 counts three for attack and ten for HP.
            const int64_t floor = LEVELS_PER_TIER * (k - 1);
            hp += std::min<int64_t>(std::max<int64_t>(hpLevel - floor, 0), LEVELS_PER_TIER) * row->hp;
            atk += std::min<int64_t>(std::max<int64_t>(atkLevel - floor, 0), LEVELS_PER_TIER) * row->atk;
            // Stops once both levels lie within the rows read; a missing row ends the sum earlier.
            if (atkLevel <= LEVELS_PER_TIER * k && hpLevel <= LEVELS_PER_TIER * k) break;
            if (k >= Int32Max) break;
        }
    }
    // Advancement bonuses follow the rank, which comes from the lower level, and include the
    // current rank's row. Levels 0 and 0 are rank 1, so row 1's bonus already counts.
    const int32_t rank = RankId(Tier(atkLevel, hpLevel));
    for (int32_t k = 1; k <= rank; ++k) {
        const auto* row = lookup->TrainingAdvance(k);
        if (!row) break;
        hp += row->advancementHp;
        atk += row->advancementAtk;
        if (k == std::numeric_limits<int32_t>::max()) break;
    }
    return {Clamp32(hp), Clamp32(atk)};
}

}  // namespace cb::player
