/*
 * Writes room types row by row in the order first, last, middle, so a later step wins where two
 * name the same row, and locks every node it writes.
 */
#include "domain/dungeon/MapAnchorPlacer.h"

#include <vector>

namespace cb::domain {
namespace {

void Anchor(MapNode& node, MapRoomType type) {
    node.SetRoomType(type);
    node.SetCanBeModified(false);
}

void AnchorRow(const DungeonMap& map, int32_t y, MapRoomType type) {
    for (const auto& n : map.Nodes()) {
        if (n->GridY() == y) Anchor(*n, type);
    }
}

}  // namespace

void MapAnchorPlacer::Place(DungeonMap& map) {
    const int32_t rows = config_.GetRowCount(chapter_);
    AnchorRow(map, 1, config_.FirstRowRoomType());
    if (rows >= 1) AnchorRow(map, rows - 1, config_.LastRowRoomType());
    if (rows < config_.MidAnchorMinRowCount()) return;
    // With 15 rows and an offset of 6 this is row 9. A negative result leaves the chapter without
    // a middle anchor.
    const int32_t mid = rows - config_.MidAnchorRowOffset();
    if (mid < 0) return;
    if (config_.MidAnchorFullRow()) {
        AnchorRow(map, mid, config_.MidAnchorRoomType());
        return;
    }
    // One room of the row, chosen with one draw (none when the row is empty).
    std::vector<MapNode*> row;
    for (const auto& n : map.Nodes()) {
        if (n->GridY() == mid) row.push_back(n.get());
    }
    if (row.empty()) return;
    if (!random_) random_.emplace(seed_);
    Anchor(*random_->Choice(row), config_.MidAnchorRoomType());
}

}  // namespace cb::domain
