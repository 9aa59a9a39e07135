#pragma once
// Fixes the room type of the rows every run of a chapter shares: the first path row, the last
// path row before the boss and, in longer chapters, a middle row. Anchored nodes become
// unmodifiable. Draws from the "anchor" stream only for a partial middle row.

#include <cstdint>
#include <optional>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"

namespace cb::domain {

class MapAnchorPlacer {
public:
    MapAnchorPlacer(const MapGenerationConfig& config, int32_t chapter, StreamRoot root)
        : config_(config), chapter_(chapter), seed_(root.StreamSeed("anchor")) {}

    void Place(DungeonMap& map);

private:
    const MapGenerationConfig& config_;
    int32_t chapter_;
    int32_t seed_;  // of the "anchor" stream, made when first drawn from
    std::optional<DeterministicRandom> random_;
};

}  // namespace cb::domain
