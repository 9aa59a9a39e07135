#pragma once
// Maps a roll onto a list of integer weights. Callers roll uniformly from 1 to TotalWeight
// (floor(u * total) + 1 for a uniform u in [0, 1)) and give up themselves when the total is
// below 1. Weights of 0 or less never win.

#include <cstdint>
#include <span>

namespace cb::core {

class WeightedPick {
public:
    // The sum of the positive weights.
    static int64_t TotalWeight(std::span<const int32_t> weights);
    // The first positive-weight index whose running sum reaches the roll; the last positive one
    // when the roll exceeds the total; -1 when no weight is positive.
    static int32_t IndexOfRoll(std::span<const int32_t> weights, int64_t roll);
};

}  // namespace cb::core
