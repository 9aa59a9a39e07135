#pragma once
// An authored dungeon map graph: one per dungeon, its nodes are rooms and its connections
// lead from a room to the rooms that may follow it. This is the in-memory form that the
// asset loader fills; DungeonMapGraphConverter turns it into map rows, scripted draws and a
// chapter definition.
//
// A room's out-connections are positions in the graph's Rooms list; a position outside the
// list connects to nothing (it is ignored by the converter).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/dungeon/spec/MapRoomType.h"

namespace cb::domain {

struct DungeonGraphSettings {
    std::string DisplayNameKey;
    std::string MapAddressableKey;
    bool ForceNextSelect = false;
    bool MultiEnemyRules = false;
    std::vector<std::string> BehaviorInfoCodes;
};

struct EnemySlot {
    std::string EnemyCode;
    int32_t AtkOffset = 0;
    int32_t HpOffset = 0;
};

struct EnemyWave {
    std::vector<EnemySlot> Enemies;
};

struct BootySlot {
    std::string Code;
    int32_t CountOverride = 0;  // above 0 replaces the reward's count
};

struct RoomNode {
    spec::MapRoomType RoomType = spec::MapRoomType::Monster;
    int32_t NodeId = 0;
    float LaneX = 0.0f;  // editor lane position, 180 units per map column
    std::vector<BootySlot> Booties;
    std::string Tutorial;
    // Battle rooms (Monster, Elite, Boss).
    std::vector<EnemyWave> Waves;
    std::vector<std::string> CardDraw;
    bool ForceUseAllCards = false;
    // Rest, treasure and mystery rooms.
    std::vector<std::string> RoomCodes;
    // Positions in DungeonMapGraph::Rooms of the rooms this one leads to.
    std::vector<int32_t> Outputs;

    bool IsBattle() const {
        return RoomType == spec::MapRoomType::Monster || RoomType == spec::MapRoomType::Elite ||
               RoomType == spec::MapRoomType::Boss;
    }
    bool IsSpecial() const {
        return RoomType == spec::MapRoomType::Rest || RoomType == spec::MapRoomType::Treasure ||
               RoomType == spec::MapRoomType::Mystery;
    }
};

struct DungeonMapGraph {
    std::string Name;  // the asset's name
    std::optional<DungeonGraphSettings> DungeonSettings;
    std::vector<RoomNode> Rooms;  // in the graph's node order
};

}  // namespace cb::domain
