#pragma once
// The scripted map database: authored scenarios whose nodes become scripted map rows and a
// chapter definition (DeterministicMapSpecBuilder, DeterministicDungeonSpecBuilder).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/DungeonMapGraph.h"

namespace cb::domain {

struct DeterministicMapNodeData {
    int32_t NodeId = 0;
    SpecMapRoomType RoomType = SpecMapRoomType::Start;
    std::vector<int32_t> ParentNodeIds;
    int32_t GridX = 0;
    int32_t GridY = 0;
    std::string MysteryRoomCodeName;  // the room's one event code, or empty
    std::string CardScenarioId;
    std::vector<std::string> Enemies;
    std::vector<int32_t> AtkOffsets;
    std::vector<int32_t> HpOffsets;
    std::vector<std::string> TutorialCodeNames;
    std::vector<std::string> Booties;
};

struct DeterministicMapScenario {
    std::string ScenarioId;
    std::vector<DeterministicMapNodeData> Nodes;
    std::optional<DungeonGraphSettings> DungeonSettings = DungeonGraphSettings{};
};

class DeterministicMapDatabase {
public:
    explicit DeterministicMapDatabase(std::vector<DeterministicMapScenario> scenarios) : scenarios_(std::move(scenarios)) {}

    const std::vector<DeterministicMapScenario>& Scenarios() const { return scenarios_; }
    // The first scenario with that id; nullptr for none or an empty id.
    const DeterministicMapScenario* GetScenario(std::string_view scenarioId) const;

private:
    std::vector<DeterministicMapScenario> scenarios_;
};

namespace DeterministicMapSpecBuilder {
// One row per node data in order (empty for no scenario). Booty counts, forced card use and
// extra waves cannot be expressed by a scenario and keep their defaults.
std::vector<DeterministicMapRow> Build(const DeterministicMapScenario* scenario);
}  // namespace DeterministicMapSpecBuilder

namespace DeterministicDungeonSpecBuilder {
// A Deterministic chapter definition named after the scenario; nullptr for no scenario or an
// empty id.
std::shared_ptr<DungeonData> Build(const DeterministicMapScenario* scenario);
}  // namespace DeterministicDungeonSpecBuilder

}  // namespace cb::domain
