#pragma once
// The map service of scripted chapters: builds the chapter map from the scenario's map rows and
// falls back to generation when the scenario has none. The rows come through a row source (the
// table lookup's rows of a scenario, or none).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/IProceduralMapService.h"
#include "domain/dungeon/MapRoomType.h"
#include "domain/dungeon/ProceduralMapService.h"

namespace cb::domain {

class OnboardingMapService final : public IProceduralMapService {
public:
    using Rows = std::shared_ptr<const std::vector<DeterministicMapRow>>;
    using RowSource = std::function<Rows(std::string_view scenarioId)>;

    OnboardingMapService(std::string scenarioId, RowSource rows, std::shared_ptr<const MapGenerationConfig> config)
        : scenarioId_(std::move(scenarioId)), rows_(std::move(rows)), fallback_(std::move(config)) {}

    std::unique_ptr<ProceduralMapSession> CreateSession(int32_t chapterIndex, int32_t mapSeed, int32_t encounterSeed,
                                                        const ProceduralMapSaveData* previous) override;
    std::unique_ptr<ProceduralMapSession> LoadSession(const ProceduralMapSaveData* record) override;
    void ResetCampaign(ProceduralMapSaveData* record) override { fallback_.ResetCampaign(record); }

    // The map of the rows: nodes in row order, then the connections from each row's parents.
    static std::unique_ptr<DungeonMap> BuildDungeonMap(const std::vector<DeterministicMapRow>& rows, int32_t mapSeed,
                                                       int32_t encounterSeed, std::string_view scenarioId);
    static MapRoomType ConvertSpecRoomType(SpecMapRoomType type);

private:
    Rows ScenarioRows() const;

    std::string scenarioId_;
    RowSource rows_;
    ProceduralMapService fallback_;
};

}  // namespace cb::domain
