/*
 * Shifts the nodes of a built map sideways within their rows; connections are only read. Apply
 * first records which node stands in which cell, then centres the whole map, spreads each row and
 * straightens lone bends, in that order. All three steps change columns through Move, so the cell
 * table and the nodes' own columns stay in step. Parents come from the rule index, whose own cells
 * the caller has to place again afterwards.
 */
#include "domain/dungeon/MapLayoutPostProcessor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace cb::domain {

void MapLayoutPostProcessor::Apply(DungeonMap* map) {
    if (map == nullptr) return;
    const MapRuleIndex index(*map);
    Apply(map, index);
}

// The index must describe this map's connections. It is borrowed for this call only, and ParentsOf
// needs it set.
void MapLayoutPostProcessor::Apply(DungeonMap* map, const MapRuleIndex& index) {
    if (map == nullptr) return;
    width_ = config_.GridWidth();
    rows_ = config_.GetRowCount(chapter_);
    if (width_ <= 0 || rows_ <= 0) return;
    cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(rows_), nullptr);
    for (const auto& n : map->Nodes()) {
        // The boss stands on row rows_, so it gets no cell and never moves, yet its column still
        // limits its parents in Spread.
        if (n->GridX() >= 0 && n->GridX() < width_ && n->GridY() >= 0 && n->GridY() < rows_) Cell(n->GridX(), n->GridY()) = n.get();
    }
    parents_ = &index;
    Centre();
    Spread(*map);
    Straighten(*map);
    parents_ = nullptr;
}

std::span<MapNode* const> MapLayoutPostProcessor::ParentsOf(const MapNode& node) const {
    const std::span<MapNode* const>* parents = parents_->ParentsOf(node);
    return parents != nullptr ? *parents : std::span<MapNode* const>{};
}

// Overwrites the target cell without a check, so callers pass a free column inside the grid. The
// old cell is cleared before the node's column changes, since that column finds it.
void MapLayoutPostProcessor::Move(MapNode& node, int32_t x) {
    if (Cell(node.GridX(), node.GridY()) == &node) Cell(node.GridX(), node.GridY()) = nullptr;
    node.SetGridX(x);
    Cell(x, node.GridY()) = &node;
}

void MapLayoutPostProcessor::Centre() {
    if (width_ <= 3) return;
    auto columnEmpty = [&](int32_t x) {
        for (int32_t y = 0; y < rows_; ++y) {
            if (Cell(x, y) != nullptr) return false;
        }
        return true;
    };
    const bool leftEmpty = columnEmpty(0) && columnEmpty(1);
    const bool rightEmpty = columnEmpty(width_ - 1) && columnEmpty(width_ - 2);
    if (leftEmpty == rightEmpty) return;
    // The scan starts at the side moved towards, so each target cell is already vacated and no
    // node is shifted twice. With width 5 and columns 0 and 1 empty, nodes in 2 to 4 end in 1 to
    // 3.
    for (int32_t y = 0; y < rows_; ++y) {
        if (leftEmpty) {
            for (int32_t x = 0; x < width_; ++x) {
                if (MapNode* n = Cell(x, y)) Move(*n, x - 1);
            }
        } else {
            for (int32_t x = width_ - 1; x >= 0; --x) {
                if (MapNode* n = Cell(x, y)) Move(*n, x + 1);
            }
        }
    }
}

void MapLayoutPostProcessor::Spread(const DungeonMap& map) {
    std::vector<MapNode*> row;
    row.reserve(static_cast<size_t>(width_));  // a row holds at most one node per column
    for (int32_t y = 0; y < rows_; ++y) {
        row.clear();
        for (int32_t x = 0; x < width_; ++x) {
            if (MapNode* n = Cell(x, y)) row.push_back(n);
        }
        if (row.size() < 2) continue;
        bool moved = true;
        while (moved) {
            moved = false;
            for (MapNode* n : row) {
                // The columns within one of every parent and child: the intersection of their
                // three-column windows, kept as one range.
                int64_t lowest = 0;
                int64_t highest = width_ - 1;
                auto limitTo = [&](int32_t around) {
                    lowest = std::max<int64_t>(lowest, int64_t{around} - 1);
                    highest = std::min<int64_t>(highest, int64_t{around} + 1);
                };
                for (const MapNode* p : ParentsOf(*n)) limitTo(p->GridX());
                for (const int32_t childId : n->Connections()) {
                    if (const MapNode* child = map.GetNode(childId)) limitTo(child->GridX());
                }
                auto gap = [&](int32_t c) {
                    int32_t best = std::numeric_limits<int32_t>::max();
                    for (const MapNode* m : row) {
                        if (m != n) best = std::min(best, std::abs(c - m->GridX()));
                    }
                    return best;
                };
                int32_t best = n->GridX();
                int32_t bestGap = gap(best);
                // Parents and children too far apart leave an empty range, and the node stays put.
                for (auto c = static_cast<int32_t>(lowest); c <= highest; ++c) {
                    if (c == n->GridX()) continue;
                    const MapNode* occupant = Cell(c, y);
                    if (occupant != nullptr && occupant != n) continue;
                    const int32_t g = gap(c);
                    // Only a strictly wider gap counts, so a node never swings between equal
                    // columns. With neighbours at 1 and 2, the node at 1 may go to 0, raising its
                    // gap from 1 to 2.
                    if (g > bestGap) {
                        best = c;
                        bestGap = g;
                    }
                }
                if (best != n->GridX()) {
                    Move(*n, best);
                    moved = true;
                }
            }
        }
    }
}

void MapLayoutPostProcessor::Straighten(const DungeonMap& map) {
    for (int32_t y = 0; y < rows_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            MapNode* n = Cell(x, y);
            if (n == nullptr) continue;
            const auto& parents = ParentsOf(*n);
            if (parents.size() != 1 || n->Connections().size() != 1) continue;
            const MapNode* child = map.GetNode(n->Connections().front());
            if (child == nullptr) continue;
            const int32_t p = parents.front()->GridX();
            const int32_t c = child->GridX();
            // Both links must lie strictly on the same side, so a step never lengthens either. A
            // node moved right is met again at its new column: from 0, with parent 2, child 3 and
            // free cells, it ends at 2.
            if (x < width_ - 1 && x < c && x < p && Cell(x + 1, y) == nullptr) {
                Move(*n, x + 1);
            } else if (c < x && p < x && x > 0 && Cell(x - 1, y) == nullptr) {
                Move(*n, x - 1);
            }
        }
    }
}

}  // namespace cb::domain
