#pragma once
// Fixes the room type of the rows every run of a chapter shares: the first path row, the last
// path row before the boss and, in longer chapters, a middle row. Anchored nodes become
// unmodifiable. Draws from the "anchor" stream only for a partial middle row.

#include <cstdint>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"

namespace cb::domain {

class MapAnchorPlacer {
public:
    MapAnchorPlacer(const MapGenerationConfig& config, int32_t chapter, const DeterministicRandom& root)
        : config_(config), chapter_(chapter), random_(root.CreateStream("anchor")) {}

    void Place(DungeonMap& map);

private:
    const MapGenerationConfig& config_;
    int32_t chapter_;
    DeterministicRandom random_;
};

}  // namespace cb::domain
