#include "domain/dungeon/MapAnchorPlacer.h"

#include <vector>

namespace cb::domain {
namespace {

void Anchor(MapNode& node, MapRoomType type) {
    node.SetRoomType(type);
    node.SetCanBeModified(false);
}

std::vector<MapNode*> Row(const DungeonMap& map, int32_t y) {
    std::vector<MapNode*> row;
    for (const auto& n : map.Nodes()) {
        if (n->GridY() == y) row.push_back(n.get());
    }
    return row;
}

}  // namespace

void MapAnchorPlacer::Place(DungeonMap& map) {
    const int32_t rows = config_.GetRowCount(chapter_);
    for (MapNode* n : Row(map, 1)) Anchor(*n, config_.FirstRowRoomType());
    if (rows >= 1) {
        for (MapNode* n : Row(map, rows - 1)) Anchor(*n, config_.LastRowRoomType());
    }
    if (rows < config_.MidAnchorMinRowCount()) return;
    const int32_t mid = rows - config_.MidAnchorRowOffset();
    if (mid < 0) return;
    const std::vector<MapNode*> row = Row(map, mid);
    if (row.empty()) return;
    if (config_.MidAnchorFullRow()) {
        for (MapNode* n : row) Anchor(*n, config_.MidAnchorRoomType());
    } else {
        Anchor(*random_.Choice(row), config_.MidAnchorRoomType());
    }
}

}  // namespace cb::domain
