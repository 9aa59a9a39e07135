#include "domain/dungeon/MapConstraintRules.h"

#include <algorithm>
#include <cstdlib>

namespace cb::domain {

MapRuleIndex::MapRuleIndex(const DungeonMap& map) {
    // Count the parents per id, then place them in map order.
    std::vector<uint32_t> count;
    size_t total = 0;
    for (const auto& n : map.Nodes()) {
        for (const int32_t childId : n->Connections()) {
            if (childId < 0 || childId >= kMaxIndexedId) continue;
            if (count.size() <= static_cast<size_t>(childId)) count.resize(static_cast<size_t>(childId) + 1, 0);
            ++count[static_cast<size_t>(childId)];
            ++total;
        }
    }
    std::vector<uint32_t> next(count.size() + 1, 0);
    for (size_t i = 0; i < count.size(); ++i) next[i + 1] = next[i] + count[i];
    flat_.resize(total);
    std::vector<uint32_t> fill(next.begin(), next.end() - 1);
    for (const auto& n : map.Nodes()) {
        for (const int32_t childId : n->Connections()) {
            if (childId < 0 || childId >= kMaxIndexedId) continue;
            flat_[fill[static_cast<size_t>(childId)]++] = n.get();
        }
    }
    parents_.resize(count.size());
    for (size_t i = 0; i < count.size(); ++i) parents_[i] = std::span<MapNode* const>(flat_.data() + next[i], count[i]);
    PlaceCells(map);
}

void MapRuleIndex::PlaceCells(const DungeonMap& map) {
    hasCells_ = false;
    minX_ = minY_ = 0;
    maxX_ = maxY_ = -1;
    if (map.Nodes().empty()) return;
    minX_ = minY_ = INT32_MAX;
    maxX_ = maxY_ = INT32_MIN;
    for (const auto& n : map.Nodes()) {
        minX_ = std::min(minX_, n->GridX());
        maxX_ = std::max(maxX_, n->GridX());
        minY_ = std::min(minY_, n->GridY());
        maxY_ = std::max(maxY_, n->GridY());
    }
    const int64_t area = (static_cast<int64_t>(maxX_) - minX_ + 1) * (static_cast<int64_t>(maxY_) - minY_ + 1);
    if (area > 65536) {
        maxX_ = minX_ - 1;  // At() finds nothing
        return;
    }
    cells_.assign(static_cast<size_t>(area), nullptr);
    hasCells_ = true;
    for (const auto& n : map.Nodes()) {
        const MapNode*& cell = cells_[static_cast<size_t>((n->GridY() - minY_) * (maxX_ - minX_ + 1) + (n->GridX() - minX_))];
        if (cell != nullptr) hasCells_ = false;
        cell = n.get();
    }
}

const std::span<MapNode* const>* MapRuleIndex::ParentsOf(const MapNode& node) const {
    const int32_t id = node.Id();
    if (id < 0 || id >= kMaxIndexedId) return nullptr;
    return static_cast<size_t>(id) < parents_.size() ? &parents_[static_cast<size_t>(id)] : &none_;
}

namespace MapConstraintRules {
namespace {

// Calls f(parent) for every other node that lists the node among its connections, in map order;
// stops when f returns true and returns whether it did.
template <typename F>
bool AnyParent(const DungeonMap& map, const MapNode& node, const MapRuleIndex* index, F&& f) {
    if (const std::span<MapNode* const>* parents = index != nullptr ? index->ParentsOf(node) : nullptr) {
        for (MapNode* p : *parents) {
            if (p != &node && f(*p)) return true;
        }
        return false;
    }
    for (const auto& n : map.Nodes()) {
        if (n.get() != &node && n->HasConnection(node.Id()) && f(*n)) return true;
    }
    return false;
}

bool CheckDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, MapRoomType type,
                   int32_t minRowDistance, int32_t minColDistance, const MapRuleIndex* index) {
    if (candidate != type || minRowDistance <= 0) return true;
    if (index != nullptr && index->HasCells()) {
        if (minColDistance < 0) return true;
        const int32_t y0 = std::max(index->MinY(), node.GridY() - minRowDistance);
        const int32_t y1 = std::min(index->MaxY(), node.GridY() + minRowDistance);
        const int32_t x0 = std::max(index->MinX(), node.GridX() - minColDistance);
        const int32_t x1 = std::min(index->MaxX(), node.GridX() + minColDistance);
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                const MapNode* n = index->At(x, y);
                if (n != nullptr && n != &node && n->RoomType() == type) return false;
            }
        }
        return true;
    }
    for (const auto& n : map.Nodes()) {
        if (n.get() == &node || n->RoomType() != type) continue;
        if (std::abs(n->GridY() - node.GridY()) <= minRowDistance && std::abs(n->GridX() - node.GridX()) <= minColDistance) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsMajorType(MapRoomType type, const std::vector<MapRoomType>* majorTypes) {
    return majorTypes != nullptr && std::find(majorTypes->begin(), majorTypes->end(), type) != majorTypes->end();
}

MajorTypes::MajorTypes(const std::vector<MapRoomType>* list) : list_(list) {
    if (list == nullptr) return;
    for (const MapRoomType t : *list) {
        const auto v = static_cast<uint32_t>(t);
        if (v < 32) {
            bits_ |= 1u << v;
        } else {
            exotic_ = true;
        }
    }
}

bool MajorTypes::Has(MapRoomType type) const {
    const auto v = static_cast<uint32_t>(type);
    if (v < 32) return (bits_ >> v) & 1u;
    return exotic_ && IsMajorType(type, list_);
}

namespace {

using Majors = MajorTypes;

bool ParentChild(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const Majors& majors,
                 const MapRuleIndex* index) {
    if (!majors.Has(candidate)) return true;
    if (AnyParent(map, node, index, [&](const MapNode& p) { return majors.Has(p.RoomType()); })) return false;
    for (const int32_t childId : node.Connections()) {
        const MapNode* child = map.GetNode(childId);
        if (child != nullptr && majors.Has(child->RoomType())) return false;
    }
    return true;
}

bool Sibling(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const Majors& majors,
             const MapRuleIndex* index) {
    if (!majors.Has(candidate)) return true;
    if (index != nullptr && index->HasCells()) {
        for (const int32_t dx : {-1, 1}) {
            const MapNode* n = index->At(node.GridX() + dx, node.GridY());
            if (n != nullptr && majors.Has(n->RoomType())) return false;
        }
        return true;
    }
    for (const auto& n : map.Nodes()) {
        if (n.get() == &node || n->GridY() != node.GridY() || std::abs(n->GridX() - node.GridX()) != 1) continue;
        if (majors.Has(n->RoomType())) return false;
    }
    return true;
}

}  // namespace

bool CheckParentChild(const DungeonMap& map, const MapNode& node, MapRoomType candidate,
                      const std::vector<MapRoomType>* majorTypes, const MapRuleIndex* index) {
    return ParentChild(map, node, candidate, Majors(majorTypes), index);
}

bool CheckSibling(const DungeonMap& map, const MapNode& node, MapRoomType candidate,
                  const std::vector<MapRoomType>* majorTypes, const MapRuleIndex* index) {
    return Sibling(map, node, candidate, Majors(majorTypes), index);
}

bool CheckZone(const MapNode& node, MapRoomType candidate, int32_t protectedRowCount,
               const std::vector<MapRoomType>* majorTypes) {
    return !IsMajorType(candidate, majorTypes) || node.GridY() >= protectedRowCount;
}

bool CheckTypeRowRange(const MapNode& node, MapRoomType candidate, const std::vector<MapTypeRowRange>* ranges,
                       int32_t totalRows, int32_t eliteMinRowOverride) {
    if (ranges == nullptr || node.GridY() >= totalRows) return true;
    const auto it = std::find_if(ranges->begin(), ranges->end(), [&](const MapTypeRowRange& r) { return r.Type == candidate; });
    if (it == ranges->end()) return true;
    const int32_t lowest = candidate == MapRoomType::Elite && eliteMinRowOverride >= 0 ? eliteMinRowOverride : it->MinRow;
    if (lowest == 0 && it->MaxRowFromBoss == 0) return true;
    return lowest <= node.GridY() && node.GridY() <= totalRows - it->MaxRowFromBoss;
}

bool CheckEliteDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index) {
    return CheckDistance(map, node, candidate, MapRoomType::Elite, minRowDistance, minColDistance, index);
}
bool CheckShopDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index) {
    return CheckDistance(map, node, candidate, MapRoomType::Shop, minRowDistance, minColDistance, index);
}
bool CheckRestDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                        int32_t minColDistance, const MapRuleIndex* index) {
    return CheckDistance(map, node, candidate, MapRoomType::Rest, minRowDistance, minColDistance, index);
}

bool CheckMysteryDistance(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t minRowDistance,
                          const MapRuleIndex* index) {
    if (candidate != MapRoomType::Mystery || minRowDistance <= 0) return true;
    if (index != nullptr && index->HasCells()) {
        const int32_t y0 = std::max(index->MinY(), node.GridY() - minRowDistance);
        const int32_t y1 = std::min(index->MaxY(), node.GridY() + minRowDistance);
        for (int32_t y = y0; y <= y1; ++y) {
            const MapNode* n = index->At(node.GridX(), y);
            if (n != nullptr && n != &node && n->RoomType() == MapRoomType::Mystery) return false;
        }
        return true;
    }
    for (const auto& n : map.Nodes()) {
        if (n.get() == &node || n->RoomType() != MapRoomType::Mystery || n->GridX() != node.GridX()) continue;
        if (std::abs(n->GridY() - node.GridY()) <= minRowDistance) return false;
    }
    return true;
}

int32_t CountMysteryNeighbours(const DungeonMap& map, const MapNode& node, const MapRuleIndex* index) {
    // Each neighbour once: a node that is both child and parent (not on generated maps) counts once.
    std::vector<const MapNode*> seen;
    auto add = [&](const MapNode* n) {
        if (n == nullptr || n->RoomType() != MapRoomType::Mystery) return;
        if (std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
    };
    for (const int32_t childId : node.Connections()) add(map.GetNode(childId));
    AnyParent(map, node, index, [&](const MapNode& p) {
        add(&p);
        return false;
    });
    return static_cast<int32_t>(seen.size());
}

bool CheckMysteryRun(const DungeonMap& map, const MapNode& node, MapRoomType candidate, int32_t maxRun,
                     const MapRuleIndex* index) {
    if (candidate != MapRoomType::Mystery || maxRun <= 0) return true;
    return CountMysteryNeighbours(map, node, index) < maxRun;
}

bool ValidateAll(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const MapGenerationConfig& config,
                 int32_t chapter, MapConstraintFlag active, const MapRuleIndex* index) {
    return ValidateAll(map, node, candidate, config, chapter, active, index, RuleTypes(config));
}

bool ValidateAll(const DungeonMap& map, const MapNode& node, MapRoomType candidate, const MapGenerationConfig& config,
                 int32_t chapter, MapConstraintFlag active, const MapRuleIndex* index, const RuleTypes& types) {
    using F = MapConstraintFlag;
    if (HasFlag(active, F::ParentChild) && !ParentChild(map, node, candidate, types.ParentChild, index)) return false;
    if (HasFlag(active, F::Sibling) && !Sibling(map, node, candidate, types.Sibling, index)) return false;
    if (HasFlag(active, F::Zone) &&
        !CheckZone(node, candidate, config.GetProtectedRowCount(chapter), &config.ZoneTypes())) {
        return false;
    }
    if (HasFlag(active, F::TypeRowRange) &&
        !CheckTypeRowRange(node, candidate, &config.TypeRowRanges(), config.GetRowCount(chapter),
                           candidate == MapRoomType::Elite ? config.GetEliteMinRow(chapter) : -1)) {
        return false;
    }
    if (HasFlag(active, F::EliteDistance) &&
        !CheckEliteDistance(map, node, candidate, config.EliteMinRowDistance(), config.EliteMinColDistance(), index)) {
        return false;
    }
    if (HasFlag(active, F::ShopDistance) &&
        !CheckShopDistance(map, node, candidate, config.ShopMinRowDistance(), config.ShopMinColDistance(), index)) {
        return false;
    }
    if (HasFlag(active, F::RestDistance) &&
        !CheckRestDistance(map, node, candidate, config.RestMinRowDistance(), config.RestMinColDistance(), index)) {
        return false;
    }
    if (HasFlag(active, F::MysteryRun) && !CheckMysteryRun(map, node, candidate, config.MysteryMaxRun(), index)) {
        return false;
    }
    if (HasFlag(active, F::MysteryDistance) &&
        !CheckMysteryDistance(map, node, candidate, config.MysteryMinRowDistance(), index)) {
        return false;
    }
    return true;
}

}  // namespace MapConstraintRules
}  // namespace cb::domain

