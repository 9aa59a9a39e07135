/*
 * Draws an index from integer weights by walking their running sum, kept in 64 bits so that large
 * 32-bit weights do not overflow it.
 */
#include "core/math/WeightedPick.h"

namespace cb::core {

int64_t WeightedPick::TotalWeight(std::span<const int32_t> weights) {
    int64_t total = 0;
    for (int32_t weight : weights)
        if (weight > 0) total += weight;
    return total;
}

int32_t WeightedPick::IndexOfRoll(std::span<const int32_t> weights, int64_t roll) {
    int32_t picked = -1;
    int64_t running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        running += weights[i];
        picked = static_cast<int32_t>(i);
        // With weights 3, 0, 2, rolls 1 to 3 stop at index 0 and rolls 4 and 5 at index 2.
        if (running >= roll) break;
    }
    return picked;
}

}  // namespace cb::core
