#pragma once
// One node of a scripted chapter map, and the second and later enemy waves of such a node.
// Plain records; every list is empty when nothing is set.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/dungeon/spec/SpecMapRoomType.h"

namespace cb::domain {

struct DeterministicWaveRow {
    std::vector<std::string> Enemies;
    std::vector<int32_t> AtkOffsets;  // index-aligned with Enemies
    std::vector<int32_t> HpOffsets;   // index-aligned with Enemies

    friend bool operator==(const DeterministicWaveRow&, const DeterministicWaveRow&) = default;
};

struct DeterministicMapRow {
    int32_t NodeId = 0;
    std::string ScenarioId;  // the dungeon code the row belongs to
    SpecMapRoomType RoomType = SpecMapRoomType::Start;
    std::string ParentNodeIds;  // parent ids in decimal joined with ","; empty for none
    std::vector<std::string> RoomCodes;
    int32_t GridX = 0;
    int32_t GridY = 0;  // rows converted from graphs start at -1 for the start room
    std::string CardScenarioId;
    std::vector<std::string> Enemies;
    std::vector<int32_t> AtkOffsets;
    std::vector<int32_t> HpOffsets;
    std::vector<std::string> TutorialCodeNames;
    std::vector<std::string> Booties;
    std::vector<int32_t> BootyCounts;  // index-aligned with Booties; above 0 replaces the count
    bool ForceUseAllCards = false;
    std::vector<DeterministicWaveRow> ExtraWaves;

    friend bool operator==(const DeterministicMapRow&, const DeterministicMapRow&) = default;
};

}  // namespace cb::domain
