#include "domain/dungeon/MapGraphBuilder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>

namespace cb::domain {

MapGraphBuilder::MapGraphBuilder(const MapGenerationConfig& config, int32_t chapter, int32_t mapSeed, int32_t encounterSeed)
    : config_(config), chapter_(chapter), mapSeed_(mapSeed), encounterSeed_(encounterSeed), random_(mapSeed) {}

std::unique_ptr<DungeonMap> MapGraphBuilder::Build(bool includeStart) {
    map_ = std::make_unique<DungeonMap>(mapSeed_, encounterSeed_);
    nextId_ = 0;
    rows_ = config_.GetRowCount(chapter_);
    width_ = config_.GridWidth();
    grid_.assign(width_ > 0 && rows_ >= 0 ? static_cast<size_t>(width_) * static_cast<size_t>(rows_ + 1) : 0, nullptr);
    const size_t rowCount = rows_ >= 0 ? static_cast<size_t>(rows_ + 1) : 0;
    // Each path leaves a row once: a row's connections fit in as many slots as there are paths.
    edgeSlots_ = static_cast<size_t>(std::max(config_.PathCount(), 0));
    rowEdges_.resize(rowCount * edgeSlots_);
    rowEdgeCount_.assign(rowCount, 0);
    // At most one node per cell, plus the start: sized once instead of grown node by node.
    map_->ReserveNodes(grid_.size() + 1);
    DrawAllPaths();
    TrimOrphans();
    AttachBoss();
    if (includeStart) AttachStart();
    return std::move(map_);
}

void MapGraphBuilder::DrawAllPaths() {
    const int32_t paths = config_.PathCount();
    if (paths < 1 || width_ < 1) return;
    std::vector<int32_t> columns(static_cast<size_t>(width_));
    for (int32_t i = 0; i < width_; ++i) columns[static_cast<size_t>(i)] = i;
    random_.Shuffle(columns);
    const int32_t distinct = std::min({config_.MinDistinctStartPoints(), width_, paths});
    for (int32_t r = 0; r < distinct; ++r) DrawPath(columns[static_cast<size_t>(r)], r);
    for (int32_t r = std::max(distinct, 0); r < paths; ++r) DrawPath(random_.Next(0, width_), r);
}

void MapGraphBuilder::DrawPath(int32_t startColumn, int32_t pathIndex) {
    if (rows_ < 1) return;
    MapNode* current = &NodeAt(startColumn, 1);
    current->AddRoute(pathIndex);
    for (int32_t y = 2; y <= rows_ - 1; ++y) {
        const int32_t column = PickNextColumn(*current);
        MapNode& next = NodeAt(column, y);
        if (!current->HasConnection(next.Id())) {
            current->AddConnection(next.Id());
            const auto row = static_cast<size_t>(current->GridY());
            rowEdges_[row * edgeSlots_ + rowEdgeCount_[row]++] = {current->Id(), current->GridX(), next.GridX()};
        }
        next.AddRoute(pathIndex);
        current = &next;
    }
}

bool MapGraphBuilder::WouldCross(const MapNode& from, int32_t column) const {
    const auto y = static_cast<size_t>(from.GridY());
    const RowEdge* edges = rowEdges_.data() + y * edgeSlots_;
    for (const RowEdge* e = edges; e != edges + rowEdgeCount_[y]; ++e) {
        if (e->FromId == from.Id()) continue;
        if (static_cast<int64_t>(from.GridX() - e->FromX) * (column - e->ToX) < 0) return true;
    }
    return false;
}

int32_t MapGraphBuilder::PickNextColumn(const MapNode& from) {
    std::array<int32_t, 3> all{};
    size_t allCount = 0;
    for (int32_t c = from.GridX() - 1; c <= from.GridX() + 1; ++c) {
        if (c >= 0 && c < width_) all[allCount++] = c;
    }
    std::array<int32_t, 3> kept{};
    size_t keptCount = 0;
    if (config_.PreventPathCrossing()) {
        for (size_t i = 0; i < allCount; ++i) {
            if (!WouldCross(from, all[i])) kept[keptCount++] = all[i];
        }
    }
    if (keptCount == 0) {
        kept = all;
        keptCount = allCount;
    }
    return random_.Choice(std::span<const int32_t>(kept.data(), keptCount));
}

MapNode& MapGraphBuilder::CreateNode(int32_t x, int32_t y) {
    MapNode& node = map_->AddNode(std::make_unique<MapNode>(nextId_++, x, y));
    if (x >= 0 && x < width_ && y >= 0 && y <= rows_) grid_[static_cast<size_t>(x + y * width_)] = &node;
    return node;
}

MapNode& MapGraphBuilder::NodeAt(int32_t x, int32_t y) {
    MapNode* existing = grid_[static_cast<size_t>(x + y * width_)];
    if (existing != nullptr) return *existing;
    MapNode& node = CreateNode(x, y);
    // A path room leads to at most the three cells above it; a few paths share most rooms.
    node.ReserveLinks(3, static_cast<size_t>(std::clamp(config_.PathCount(), 1, 8)));
    return node;
}

void MapGraphBuilder::TrimOrphans() {
    if (rows_ < 1) return;
    // Ids are 0 .. nextId_-1 here; marks and parent lists are indexed by id.
    const auto& nodes = map_->Nodes();
    const auto count = static_cast<size_t>(nextId_);
    // Per id: reached from row 1, and kept (it leads on to the last row), as two bits of one list.
    constexpr char kReached = 1;
    constexpr char kKept = 2;
    std::vector<char> marks(count, 0);
    std::vector<const MapNode*> queue;
    queue.reserve(count);  // each node joins a walk at most once
    for (const auto& n : nodes) {
        if (n->GridY() == 1 && !(marks[static_cast<size_t>(n->Id())] & kReached)) {
            marks[static_cast<size_t>(n->Id())] |= kReached;
            queue.push_back(n.get());
        }
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        for (const int32_t childId : queue[head]->Connections()) {
            const MapNode* child = map_->GetNode(childId);
            if (child != nullptr && !(marks[static_cast<size_t>(childId)] & kReached)) {
                marks[static_cast<size_t>(childId)] |= kReached;
                queue.push_back(child);
            }
        }
    }
    // The parents of id i, in map order, are parents[start[i] .. start[i + 1]): two blocks for
    // the whole map instead of a list per node. The next free place of each id's parents
    // follows the starts in the same block.
    std::vector<uint32_t> offsets(2 * count + 1, 0);
    uint32_t* const start = offsets.data();
    uint32_t* const fill = start + count + 1;
    for (const auto& n : nodes) {
        for (const int32_t childId : n->Connections()) {
            if (map_->GetNode(childId) != nullptr) ++start[static_cast<size_t>(childId) + 1];
        }
    }
    for (size_t i = 0; i < count; ++i) start[i + 1] += start[i];
    std::vector<const MapNode*> parents(start[count]);
    std::copy(start, start + count, fill);
    for (const auto& n : nodes) {
        for (const int32_t childId : n->Connections()) {
            if (map_->GetNode(childId) != nullptr) parents[fill[static_cast<size_t>(childId)]++] = n.get();
        }
    }
    queue.clear();
    for (const auto& n : nodes) {
        const auto id = static_cast<size_t>(n->Id());
        if (n->GridY() == rows_ - 1 && (marks[id] & kReached) && !(marks[id] & kKept)) {
            marks[id] |= kKept;
            queue.push_back(n.get());
        }
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto id = static_cast<size_t>(queue[head]->Id());
        for (uint32_t i = start[id]; i < start[id + 1]; ++i) {
            const MapNode* p = parents[i];
            if (!(marks[static_cast<size_t>(p->Id())] & kKept)) {
                marks[static_cast<size_t>(p->Id())] |= kKept;
                queue.push_back(p);
            }
        }
    }
    std::unordered_set<int32_t> orphans;
    for (const auto& n : nodes) {
        if (!(marks[static_cast<size_t>(n->Id())] & kKept)) orphans.insert(n->Id());
    }
    if (orphans.empty()) return;
    for (const auto& n : nodes) {
        if (orphans.count(n->Id()) != 0) continue;
        for (const int32_t id : orphans) n->RemoveConnection(id);
    }
    for (auto& cell : grid_) {
        if (cell != nullptr && orphans.count(cell->Id()) != 0) cell = nullptr;
    }
    map_->RemoveNodes(&orphans);
}

void MapGraphBuilder::AttachBoss() {
    if (rows_ < 1) return;
    // The boss stands on the row after the last: made first, it is not among the rooms that lead
    // to it, which join it in map order.
    MapNode& boss = CreateNode(width_ / 2, rows_);
    boss.SetRoomType(MapRoomType::Boss);
    boss.ReserveLinks(0, static_cast<size_t>(std::max(config_.PathCount(), 0)));
    for (int32_t p = 0; p < config_.PathCount(); ++p) boss.AddRoute(p);
    for (const auto& n : map_->Nodes()) {
        if (n->GridY() == rows_ - 1) n->AddConnection(boss.Id());
    }
}

void MapGraphBuilder::AttachStart() {
    // The start stands on row 0 and leads to every room of row 1, in map order.
    size_t firstRow = 0;
    for (const auto& n : map_->Nodes()) firstRow += n->GridY() == 1 ? 1 : 0;
    MapNode& start = CreateNode(width_ / 2, 0);
    start.SetRoomType(MapRoomType::Start);
    start.SetCanBeModified(false);
    start.ReserveLinks(firstRow, static_cast<size_t>(std::max(config_.PathCount(), 0)));
    for (int32_t p = 0; p < config_.PathCount(); ++p) start.AddRoute(p);
    for (const auto& n : map_->Nodes()) {
        if (n->GridY() == 1) start.AddConnection(n->Id());
    }
}

}  // namespace cb::domain
