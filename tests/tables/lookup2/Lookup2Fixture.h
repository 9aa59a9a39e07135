#pragma once
// Small authored rows and map graphs for the tests of the campaign, lobby, shop and progress
// indexes and of the cell parsers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/dungeon/DungeonMapGraph.h"
#include "tables/SpecRowSet.h"
#include "tables/SpecTables.h"
#include "tables/indexes/SpecCampaignIndex.h"

namespace cb::tables::testing2 {

inline std::shared_ptr<const SpecTables> TablesOf(SpecRowSet rows) { return SpecTables::Build(std::move(rows)); }

inline Campaign CampaignRow(int32_t id, std::string code, int32_t order, std::string dungeons = {},
                            std::vector<std::string> milestones = {}) {
    Campaign row;
    row.Id = id;
    row.CampaignCodeName = std::move(code);
    row.Order = order;
    row.DungeonCodes = std::move(dungeons);
    row.MilestoneRewards = std::move(milestones);
    return row;
}

inline std::vector<std::string> Tokens(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Currency,Coin," + std::to_string(i + 1));
    return out;
}

// A chain Start -> Monster ... -> Boss whose boss sits on row height - 1 (so the chapter is
// `height` floors high); `extraRows` monsters follow the boss's row on rows beyond it when
// bossLast is false.
inline std::shared_ptr<cb::domain::DungeonMapGraph> ChainGraph(int32_t height, std::string displayKey = {},
                                                                int32_t roomsAfterBoss = 0) {
    using cb::domain::spec::MapRoomType;
    auto graph = std::make_shared<cb::domain::DungeonMapGraph>();
    graph->DungeonSettings = cb::domain::DungeonGraphSettings{std::move(displayKey), {}, false, false, {}};
    auto add = [&](MapRoomType type) {
        cb::domain::RoomNode room;
        room.RoomType = type;
        room.NodeId = static_cast<int32_t>(graph->Rooms.size()) + 1;
        if (!graph->Rooms.empty()) graph->Rooms.back().Outputs.push_back(static_cast<int32_t>(graph->Rooms.size()));
        graph->Rooms.push_back(room);
    };
    add(MapRoomType::Start);
    for (int32_t row = 0; row + 1 < height; ++row) add(MapRoomType::Monster);
    add(MapRoomType::Boss);
    for (int32_t i = 0; i < roomsAfterBoss; ++i) add(MapRoomType::Monster);
    return graph;
}

inline std::shared_ptr<const DungeonGraphMap> Graphs(
    std::vector<std::pair<std::string, std::shared_ptr<cb::domain::DungeonMapGraph>>> entries) {
    auto map = std::make_shared<DungeonGraphMap>();
    for (auto& [code, graph] : entries) map->emplace_back(code, std::move(graph));
    return map;
}

}  // namespace cb::tables::testing2
