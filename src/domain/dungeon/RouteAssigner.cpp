/*
 * Draws one route index per path, using the chapter's weights and the assigner's own random
 * stream, so a second AssignRoutes call continues that stream instead of repeating the first
 * result.
 */
#include "domain/dungeon/RouteAssigner.h"

#include <algorithm>

namespace cb::domain {

std::vector<int32_t> RouteAssigner::AssignRoutes() {
    std::vector<int32_t> mapping(static_cast<size_t>(std::max(config_.PathCount(), 0)), 0);
    const std::vector<float>* weights = config_.GetRouteWeights(chapter_);
    if (weights == nullptr || weights->empty()) return mapping;
    for (int32_t& entry : mapping) entry = WeightedPick(*weights, random_);
    return mapping;
}

int32_t RouteAssigner::WeightedPick(std::span<const float> weights, DeterministicRandom& random) {
    float total = 0.0f;
    for (const float w : weights) total += std::max(w, 0.0f);
    if (total <= 0.0f) return 0;
    const float u = random.NextFloat();
    const float t = total * u;
    float running = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += std::max(weights[i], 0.0f);
        // The strict comparison keeps a leading zero weight from winning: with weights 0 and 2 and
        // a draw of 0, index 0 leaves 0 > 0 false and index 1 is picked.
        if (running > t) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(weights.size()) - 1;
}

}  // namespace cb::domain
