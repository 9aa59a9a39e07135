#pragma once
// The first step of map generation: draws the path graph on the grid. Paths run from row 1 to
// the last path row, one cell per row, merging where they meet; then orphans are trimmed, the
// boss is attached above the last path row and the start below row 1. Draws only from the
// builder stream (seeded with the map seed): the column shuffle, one start column per extra
// path, and exactly one choice per next cell.

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"

namespace cb::domain {

class MapGraphBuilder {
public:
    MapGraphBuilder(const MapGenerationConfig& config, int32_t chapter, int32_t mapSeed, int32_t encounterSeed);

    std::unique_ptr<DungeonMap> Build(bool includeStart);

    // (toX1 - toX2) x (fromX1 - fromX2) < 0.
    static bool IsEdgeCrossing(int32_t fromX1, int32_t toX1, int32_t fromX2, int32_t toX2) {
        return static_cast<int64_t>(toX1 - toX2) * (fromX1 - fromX2) < 0;
    }

private:
    void DrawAllPaths();
    void DrawPath(int32_t startColumn, int32_t pathIndex);
    int32_t PickNextColumn(const MapNode& from);  // on the row above it
    // Whether a connection from the node to the column on the next row crosses one drawn before.
    bool WouldCross(const MapNode& from, int32_t column) const;
    MapNode& NodeAt(int32_t x, int32_t y);
    MapNode& CreateNode(int32_t x, int32_t y);
    void TrimOrphans();
    void AttachBoss();
    void AttachStart();

    const MapGenerationConfig& config_;
    int32_t chapter_;
    int32_t mapSeed_;
    int32_t encounterSeed_;
    int32_t rows_ = 0;
    int32_t width_ = 0;
    DeterministicRandom random_;
    std::unique_ptr<DungeonMap> map_;
    int32_t nextId_ = 0;
    // Cell x + y * width -> node; the boss row is included.
    std::vector<MapNode*> grid_;
    // The connections drawn so far by the row they leave (each leads to the next row), with both
    // ends' columns (nodes do not move while paths are drawn): the crossing checks read these
    // instead of every child of the row's nodes.
    struct RowEdge {
        int32_t FromId;
        int32_t FromX;
        int32_t ToX;
    };
    std::vector<RowEdge> rowEdges_;      // row y's in slots y * edgeSlots_ on
    std::vector<uint32_t> rowEdgeCount_;  // by row
    size_t edgeSlots_ = 0;
};

}  // namespace cb::domain
