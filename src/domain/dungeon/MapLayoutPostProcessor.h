#pragma once
// The second step of map generation: changes only node columns. It recentres the grid by one
// column when two edge columns on one side are empty, spreads each row's nodes apart as far as
// their parents and children allow, and straightens single-lane stretches. No random draws.

#include <cstdint>
#include <span>
#include <vector>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapConstraintRules.h"
#include "domain/dungeon/MapGenerationConfig.h"

namespace cb::domain {

class MapLayoutPostProcessor {
public:
    MapLayoutPostProcessor(const MapGenerationConfig& config, int32_t chapter) : config_(config), chapter_(chapter) {}

    void Apply(DungeonMap* map);
    // The same with the parent lists of an index the caller built for this map (its cells are
    // not read; they are stale once nodes moved).
    void Apply(DungeonMap* map, const MapRuleIndex& index);

private:
    MapNode*& Cell(int32_t x, int32_t y) { return cells_[static_cast<size_t>(x + y * width_)]; }
    void Move(MapNode& node, int32_t x);
    std::span<MapNode* const> ParentsOf(const MapNode& node) const;
    void Centre();
    void Spread(const DungeonMap& map);
    void Straighten(const DungeonMap& map);

    const MapGenerationConfig& config_;
    int32_t chapter_;
    int32_t width_ = 0;
    int32_t rows_ = 0;
    std::vector<MapNode*> cells_;
    const MapRuleIndex* parents_ = nullptr;  // set for one Apply; only its parent lists are used
};

}  // namespace cb::domain
