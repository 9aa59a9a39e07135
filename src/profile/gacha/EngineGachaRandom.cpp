/*
 * Turns one double from the random source into a roll starting at 1 and lets WeightedPick map it
 * to an index.
 */
#include <cmath>

#include "core/math/WeightedPick.h"
#include "profile/gacha/IGachaRandom.h"

namespace cb::profile {

int32_t EngineGachaRandom::PickIndex(std::span<const int32_t> weights) {
    const int64_t total = cb::core::WeightedPick::TotalWeight(weights);
    // Returns before NextDouble, so a list without weight does not advance a seeded source.
    if (total < 1) return -1;
    const double r = random_->NextDouble();
    // With total 10, r = 0.37 gives floor(3.7) + 1 = 4.
    int64_t roll = static_cast<int64_t>(std::floor(r * static_cast<double>(total))) + 1;
    if (roll < 1) roll = 1;
    return cb::core::WeightedPick::IndexOfRoll(weights, roll);
}

}  // namespace cb::profile
