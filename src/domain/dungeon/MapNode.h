#pragma once
// One room of a chapter map: its place on the grid (column GridX, row GridY; row 0 is the start
// row, the boss stands on the row equal to the chapter's row count), its room type, the ids of
// the rooms it leads to, the paths that pass through it, and the flags the session and battle
// read. Scripted maps also fill the scripted extras.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/MapRoomType.h"

namespace cb::domain {

class MapNode {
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
    const std::vector<int32_t>& Connections() const { return connections_; }
    void AddConnection(int32_t childId) {
        if (!HasConnection(childId)) connections_.push_back(childId);
    }
    void RemoveConnection(int32_t childId) {
        const auto it = std::find(connections_.begin(), connections_.end(), childId);
        if (it != connections_.end()) connections_.erase(it);
    }
    bool HasConnection(int32_t childId) const {
        return std::find(connections_.begin(), connections_.end(), childId) != connections_.end();
    }

    // Room for this many children and paths (a builder that knows its bounds grows no list).
    void ReserveLinks(size_t connections, size_t routes) {
        connections_.reserve(connections);
        inRoutes_.reserve(routes);
    }

    // Path indices through the node, a set enumerated in insertion order.
    const std::vector<int32_t>& InRoutes() const { return inRoutes_; }
    void AddRoute(int32_t pathIndex) {
        if (std::find(inRoutes_.begin(), inRoutes_.end(), pathIndex) == inRoutes_.end()) inRoutes_.push_back(pathIndex);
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
    std::vector<int32_t> connections_;
    std::vector<int32_t> inRoutes_;
    bool visited_ = false;
    bool isBerserk_ = false;
    bool canBeModified_ = true;
    std::optional<cb::domain::MapRoomType> resolvedType_;
};

}  // namespace cb::domain
