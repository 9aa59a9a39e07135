#pragma once
// One room of a chapter map: its place on the grid (column GridX, row GridY; row 0 is the start
// row, the boss stands on the row equal to the chapter's row count), its room type, the ids of
// the rooms it leads to, the paths that pass through it, and the flags the session and battle
// read. Scripted maps also fill the scripted extras.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/MapRoomType.h"
#include "platform/async/KeptBlocks.h"

namespace cb::domain {

// The ids a node keeps (its children, the paths through it): read as a list in insertion order.
// Up to kInline ids live in the node itself, so a generated map's nodes make no allocation for
// them; a longer list moves to the heap and stays there.
class MapNodeIds {
public:
    using value_type = int32_t;
    using iterator = const int32_t*;
    using const_iterator = const int32_t*;
    static constexpr size_t kInline = 8;

    const int32_t* begin() const { return onHeap_ ? heap_.data() : inline_.data(); }
    const int32_t* end() const { return begin() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int32_t front() const { return *begin(); }
    int32_t operator[](size_t i) const { return begin()[i]; }
    bool Contains(int32_t id) const { return std::find(begin(), end(), id) != end(); }

    void Reserve(size_t count) {
        if (count > kInline) MoveToHeap(count);
    }
    void PushBack(int32_t id) {
        if (!onHeap_ && size_ == kInline) MoveToHeap(2 * kInline);
        if (onHeap_) heap_.push_back(id);
        else inline_[size_] = id;
        ++size_;
    }
    // Removes the first entry equal to id, keeping the order of the rest.
    void Remove(int32_t id) {
        int32_t* const first = onHeap_ ? heap_.data() : inline_.data();
        int32_t* const last = first + size_;
        int32_t* const at = std::find(first, last, id);
        if (at == last) return;
        std::copy(at + 1, last, at);
        --size_;
        if (onHeap_) heap_.pop_back();
    }

    friend bool operator==(const MapNodeIds& a, const MapNodeIds& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const MapNodeIds& a, const std::vector<int32_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void MoveToHeap(size_t capacity) {
        if (onHeap_) {
            heap_.reserve(capacity);
            return;
        }
        heap_.reserve(std::max(capacity, static_cast<size_t>(size_)));
        heap_.assign(inline_.begin(), inline_.begin() + size_);
        onHeap_ = true;
    }

    std::array<int32_t, kInline> inline_{};
    std::vector<int32_t> heap_;
    uint32_t size_ = 0;
    bool onHeap_ = false;
};

// Every map made is freed again when its chapter ends or its save is restored: a node's storage
// is kept per thread for the next map's nodes instead of going back to the heap. Room for the
// nodes of several maps (a content map holds at most its grid's cells and two more): the old and
// the new chapter's maps are alive together for a moment.
class MapNode : public platform::async::KeptStorage<MapNode, 256> {
public:
    MapNode(int32_t id, int32_t gridX, int32_t gridY) : id_(id), gridX_(gridX), gridY_(gridY) {}

    int32_t Id() const { return id_; }
    int32_t GridX() const { return gridX_; }
    void SetGridX(int32_t x) { gridX_ = x; }
    int32_t GridY() const { return gridY_; }
    void SetGridY(int32_t y) { gridY_ = y; }
    cb::domain::MapRoomType RoomType() const { return roomType_; }
    void SetRoomType(cb::domain::MapRoomType type) { roomType_ = type; }

    // Child ids in insertion order, without duplicates.
    const MapNodeIds& Connections() const { return connections_; }
    void AddConnection(int32_t childId) {
        if (!HasConnection(childId)) connections_.PushBack(childId);
    }
    void RemoveConnection(int32_t childId) { connections_.Remove(childId); }
    bool HasConnection(int32_t childId) const { return connections_.Contains(childId); }

    // Room for this many children and paths (a builder that knows its bounds grows no list).
    void ReserveLinks(size_t connections, size_t routes) {
        connections_.Reserve(connections);
        inRoutes_.Reserve(routes);
    }

    // Path indices through the node, a set enumerated in insertion order.
    const MapNodeIds& InRoutes() const { return inRoutes_; }
    void AddRoute(int32_t pathIndex) {
        if (!inRoutes_.Contains(pathIndex)) inRoutes_.PushBack(pathIndex);
    }

    bool Visited() const { return visited_; }
    void SetVisited(bool v) { visited_ = v; }
    bool IsBerserk() const { return isBerserk_; }
    void SetIsBerserk(bool v) { isBerserk_ = v; }
    // False on anchored nodes, which room assignment and the monster-run limiter never change.
    bool CanBeModified() const { return canBeModified_; }
    void SetCanBeModified(bool v) { canBeModified_ = v; }
    // On a Mystery node: what the event turns into (set by the mystery roll, cleared when the
    // session pins an event to the node).
    const std::optional<cb::domain::MapRoomType>& ResolvedType() const { return resolvedType_; }
    void SetResolvedType(std::optional<cb::domain::MapRoomType> type) { resolvedType_ = type; }

    // Scripted extras (empty unless a scripted map was built).
    std::string CardScenarioId;
    std::vector<std::string> TutorialCodeNames;
    std::vector<std::string> Booties;
    std::vector<int32_t> BootyCounts;  // index-aligned with Booties
    std::vector<std::string> RoomCodes;
    bool ForceUseAllCards = false;
    std::vector<DeterministicWaveRow> ExtraWaves;

private:
    int32_t id_;
    int32_t gridX_;
    int32_t gridY_;
    cb::domain::MapRoomType roomType_ = cb::domain::MapRoomType::Monster;
    MapNodeIds connections_;
    MapNodeIds inRoutes_;
    bool visited_ = false;
    bool isBerserk_ = false;
    bool canBeModified_ = true;
    std::optional<cb::domain::MapRoomType> resolvedType_;
};

}  // namespace cb::domain
