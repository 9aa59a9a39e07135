#pragma once
// The training formulas: every ten levels of the lower of the attack and HP levels form a tier
// (a rank); either stat may rise only to the end of the current tier. Integer arithmetic.

#include <cstdint>
#include <string_view>
#include <utility>

namespace cb::catalog {
class SpecLookup;
}

namespace cb::player {

class TrainingCalc {
public:
    static constexpr int32_t LEVELS_PER_TIER = 10;
    static constexpr std::string_view COST_CURRENCY = "Coin";

    static int32_t Tier(int32_t atkLevel, int32_t hpLevel);
    static int32_t Cap(int32_t tier);
    static bool CanUpgrade(int32_t level, int32_t tier) { return level < Cap(tier); }
    static int32_t NextFloor(int32_t atkLevel, int32_t hpLevel);
    static int32_t DisplayLevel(int32_t level, int32_t tier);
    static int32_t RankId(int32_t tier);
    // (HP total, attack total) of the training ranks' gains and advancement bonuses.
    static std::pair<int32_t, int32_t> ComputeTotalStats(int32_t atkLevel, int32_t hpLevel,
                                                         const cb::catalog::SpecLookup* lookup);
};

}  // namespace cb::player
