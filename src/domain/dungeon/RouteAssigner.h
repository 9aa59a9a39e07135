#pragma once
// Gives each path a route template (an index into the config's RouteTemplates), picked by the
// chapter's weights from the "route" stream.

#include <cstdint>
#include <span>
#include <vector>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/MapGenerationConfig.h"

namespace cb::domain {

class RouteAssigner {
public:
    RouteAssigner(const MapGenerationConfig& config, int32_t chapter, StreamRoot root)
        : config_(config), chapter_(chapter), random_(root.CreateStream("route")) {}

    // One template index per path index 0 .. PathCount-1.
    std::vector<int32_t> AssignRoutes();

    // Weighted pick in single precision: weights at or below 0 never win; no draw and 0 when
    // the total is not positive; the last index when the draw narrows to exactly 1.
    static int32_t WeightedPick(std::span<const float> weights, DeterministicRandom& random);

private:
    const MapGenerationConfig& config_;
    int32_t chapter_;
    DeterministicRandom random_;
};

}  // namespace cb::domain
