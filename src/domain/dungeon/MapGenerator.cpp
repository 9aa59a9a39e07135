#include "domain/dungeon/MapGenerator.h"

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/MapAnchorPlacer.h"
#include "domain/dungeon/MapConstraintRules.h"
#include "domain/dungeon/MapGraphBuilder.h"
#include "domain/dungeon/MapLayoutPostProcessor.h"
#include "domain/dungeon/MapMonsterLimiter.h"
#include "domain/dungeon/MapRoomAssigner.h"
#include "domain/dungeon/MysteryRollStep.h"
#include "domain/dungeon/RouteAssigner.h"

namespace cb::domain {

std::unique_ptr<DungeonMap> MapGenerator::Generate(int32_t chapter, int32_t mapSeed, int32_t encounterSeed,
                                                   MysteryOddsState* odds, bool firstCampaign,
                                                   MapGenerationReport* report) const {
    const MapGenerationConfig& config = *config_;
    std::unique_ptr<DungeonMap> map = MapGraphBuilder(config, chapter, mapSeed, encounterSeed).Build(true);
    map->SetGeneratorVersion(Version);
    // The connections are final once the graph is built: one index serves every later step,
    // its cells placed again after the layout moved the nodes (the rest changes room types only).
    MapRuleIndex index(*map);
    MapLayoutPostProcessor(config, chapter).Apply(map.get(), index);
    index.PlaceCells(*map);
    const StreamRoot root(mapSeed);  // the steps' streams; the root itself is never drawn from
    MapAnchorPlacer(config, chapter, root).Place(*map);
    std::vector<int32_t> routes = RouteAssigner(config, chapter, root).AssignRoutes();
    const MapRoomAssigner::Outcome outcome = MapRoomAssigner(config, chapter, root, routes).Assign(*map, index);
    std::vector<int32_t> replaced = MapMonsterLimiter(config, chapter).Apply(map.get(), index);
    MysteryOddsState fresh;
    MysteryRollStep(config, chapter, root, odds != nullptr ? *odds : fresh, firstCampaign).Execute(map.get());
    if (report != nullptr) {
        report->RouteMapping = std::move(routes);
        report->Planned = outcome.Planned;
        report->RelaxationLevel = outcome.Level;
        report->AssignmentAttempts = outcome.Attempts;
        report->LimiterReplacements = std::move(replaced);
    }
    return map;
}

}  // namespace cb::domain
