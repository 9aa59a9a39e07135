/*
 * Finds an authored scenario by its id and converts it into map rows and a dungeon definition.
 * Both builders copy what they need, so their results may outlive the scenario. The ScenarioId on
 * each row equals the definition's DeterministicId, which ties the two results together.
 */
#include "domain/dungeon/DeterministicMapDatabase.h"

namespace cb::domain {

// The pointer aims into scenarios_ and must not outlive the database. The first of several equal
// ids is found.
const DeterministicMapScenario* DeterministicMapDatabase::GetScenario(std::string_view scenarioId) const {
    if (scenarioId.empty()) return nullptr;
    for (const auto& s : scenarios_) {
        if (s.ScenarioId == scenarioId) return &s;
    }
    return nullptr;
}

std::vector<DeterministicMapRow> DeterministicMapSpecBuilder::Build(const DeterministicMapScenario* scenario) {
    std::vector<DeterministicMapRow> rows;
    if (scenario == nullptr) return rows;
    for (const auto& node : scenario->Nodes) {
        DeterministicMapRow row;
        row.ScenarioId = scenario->ScenarioId;
        row.NodeId = node.NodeId;
        row.RoomType = node.RoomType;
        row.GridX = node.GridX;
        row.GridY = node.GridY;
        // Parents 3 and 5 become "3,5"; a node without parents keeps the row's default text.
        for (size_t i = 0; i < node.ParentNodeIds.size(); ++i) {
            if (i > 0) row.ParentNodeIds += ',';
            row.ParentNodeIds += std::to_string(node.ParentNodeIds[i]);
        }
        // Without this check, a node with no event code would get a list holding one empty code.
        if (!node.MysteryRoomCodeName.empty()) row.RoomCodes = {node.MysteryRoomCodeName};
        row.CardScenarioId = node.CardScenarioId;
        row.Enemies = node.Enemies;
        row.TutorialCodeNames = node.TutorialCodeNames;
        row.Booties = node.Booties;
        row.AtkOffsets = node.AtkOffsets;
        row.HpOffsets = node.HpOffsets;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::shared_ptr<DungeonData> DeterministicDungeonSpecBuilder::Build(const DeterministicMapScenario* scenario) {
    if (scenario == nullptr || scenario->ScenarioId.empty()) return nullptr;
    auto d = std::make_shared<DungeonData>();
    d->Id = 0;
    d->CodeName = scenario->ScenarioId;
    d->DeterministicId = scenario->ScenarioId;
    d->MapCreateType = MapCreateType::Deterministic;
    // A scenario whose settings are absent is built like one with default settings.
    const DungeonGraphSettings settings = scenario->DungeonSettings.value_or(DungeonGraphSettings{});
    d->DisplayNameKey = settings.DisplayNameKey;
    d->MapAddressableKey = settings.MapAddressableKey;
    d->ForceNextSelect = settings.ForceNextSelect;
    d->MultiEnemyRules = settings.MultiEnemyRules;
    return d;
}

}  // namespace cb::domain
