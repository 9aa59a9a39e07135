/*
 * Stores a map's nodes in insertion order and keeps a second, non-owning index from id to node.
 * Adding and removing nodes must go through both, since GetNode reads the index alone while the
 * root and boss searches walk the node list. Index hides which of its two containers holds an id,
 * and a null node clears the entry.
 */
#include "domain/dungeon/DungeonMap.h"

#include <algorithm>

namespace cb::domain {

void DungeonMap::Index(int32_t id, MapNode* node) {
    if (id >= 0 && id < kDenseIds) {
        if (dense_.size() <= static_cast<size_t>(id)) dense_.resize(static_cast<size_t>(id) + 1, nullptr);
        dense_[static_cast<size_t>(id)] = node;
    } else if (node != nullptr) {
        sparse_[id] = node;
    } else {
        sparse_.erase(id);
    }
}

MapNode& DungeonMap::AddNode(std::unique_ptr<MapNode> node) {
    // Taken before the pointer is moved away; it stays valid when the vector grows, because the
    // node itself lives on the heap.
    MapNode& added = *node;
    nodes_.push_back(std::move(node));
    Index(added.Id(), &added);
    return added;
}

void DungeonMap::ReserveNodes(size_t count) {
    nodes_.reserve(count);
    // The index entries of those ids made at once, empty, not grown node by node as they come.
    const size_t dense = std::min(count, static_cast<size_t>(kDenseIds));
    if (dense_.size() < dense) dense_.resize(dense, nullptr);
}

MapNode* DungeonMap::GetNode(int32_t id) const {
    if (id >= 0 && id < kDenseIds) {
        return static_cast<size_t>(id) < dense_.size() ? dense_[static_cast<size_t>(id)] : nullptr;
    }
    const auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : it->second;
}

std::vector<MapNode*> DungeonMap::GetRootNodes() const {
    std::vector<MapNode*> roots;
    for (const auto& n : nodes_) {
        // The type is tried before the row, so a Start node is found on any row, -1 included.
        if (n->RoomType() == MapRoomType::Start) roots.push_back(n.get());
    }
    if (!roots.empty()) return roots;
    for (const auto& n : nodes_) {
        if (n->GridY() == 0) roots.push_back(n.get());
    }
    return roots;
}

MapNode* DungeonMap::GetBossNode() const {
    for (const auto& n : nodes_) {
        if (n->RoomType() == MapRoomType::Boss) return n.get();
    }
    return nullptr;
}

void DungeonMap::RemoveNode(int32_t id) {
    MapNode* indexed = GetNode(id);
    if (indexed == nullptr) return;
    std::erase_if(nodes_, [&](const auto& n) { return n.get() == indexed; });
    Index(id, nullptr);
}

void DungeonMap::RemoveNodes(const std::unordered_set<int32_t>* ids) {
    if (ids == nullptr || ids->empty()) return;
    std::erase_if(nodes_, [&](const auto& n) { return ids->count(n->Id()) != 0; });
    // The index holds raw pointers, so entries of destroyed nodes must be cleared; ids that
    // matched no node are harmless here.
    for (const int32_t id : *ids) Index(id, nullptr);
}

}  // namespace cb::domain
