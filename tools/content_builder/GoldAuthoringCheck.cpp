#include "GoldAuthoringCheck.h"

#include "BehaviorClassCheck.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphLoader.h"
#include "domain/relic/Booty.h"
#include "managers/config/DungeonGoldValidator.h"
#include "domain/graph/mystery/MysteryGraphDatabase.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "managers/assets/PackagedContent.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> JsonFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every chapter map graph that reads, by its file's code (its address is "Maps/" + code).
std::shared_ptr<catalog::DungeonGraphMap> MapGraphs(const fs::path& contentDir, const tables::BehaviorTypeRegistry& registry) {
    auto graphs = std::make_shared<catalog::DungeonGraphMap>();
    const managers::PackagedContent content(contentDir);
    for (const auto& file : JsonFiles(contentDir / "Maps")) {
        const std::string code = file.stem().string();
        const auto text = content.ReadDocument(domain::DungeonMapGraphLoader::ADDR_GROUP_PREFIX + code);
        if (!text) continue;
        std::vector<std::string> errors;
        if (auto graph = domain::DungeonMapGraphLoader::FromDocument(*text, code, registry, errors)) graphs->emplace_back(code, std::move(graph));
    }
    return graphs;
}

// The mystery graph database as the game loads it (what does not load is left out, logged).
std::shared_ptr<const domain::MysteryGraphDatabase> MysteryEvents(const fs::path& contentDir, const tables::BehaviorTypeRegistry& registry) {
    if (!fs::exists(contentDir / "config" / (std::string(domain::MysteryGraphDatabase::ADDRESS) + ".json"))) return nullptr;
    managers::PackagedContent assets(contentDir);
    auto loading = domain::MysteryGraphDatabase::LoadAsync(&assets, registry, {});
    return loading.IsCompletedSuccessfully() ? loading.Result() : nullptr;
}

// A count override on a reward whose behaviour takes none would be dropped by the game at run
// time, so the author would never see the count they wrote: each such slot is a mistake at its
// map file, naming the room.
void CountOverrideErrors(const catalog::SpecLookup& lookup, const catalog::DungeonGraphMap& graphs, const fs::path& contentDir,
                         std::vector<ContentError>& errors) {
    for (const auto& [code, graph] : graphs) {
        for (const domain::RoomNode* room : graph->Rooms()) {
            for (const domain::BootySlot& slot : room->Booties) {
                if (slot.CountOverride <= 0 || slot.Code.empty()) continue;
                const auto reward = lookup.BootyObject(slot.Code);
                if (!reward) continue;  // an unknown code is the reward lookup's warning, not a count mistake
                if (reward->WithCountOverride(slot.CountOverride)) continue;
                errors.push_back({(contentDir / "Maps" / (code + ".json")).string(), 0, "", "",
                                  "room NodeId " + std::to_string(room->NodeId) + ": reward '" + slot.Code +
                                      "' takes no count, so \"CountOverride\": " + std::to_string(slot.CountOverride) +
                                      " would be ignored"});
            }
        }
    }
}

}  // namespace

std::vector<ContentError> GoldAuthoringCheck::Check(const tables::SpecRowSet& rows, const fs::path& contentDir) {
    // The lookup reads room rewards and relics through the shared registry, as in the game
    // (registering a class again is a no-op).
    BehaviorClassCheck::RegisterGameBehaviors(tables::BehaviorTypeRegistry::Shared());
    tables::BehaviorTypeRegistry registry;
    domain::RegisterDungeonMapGraphNodes(registry);
    domain::RegisterMysteryGraphNodes(registry);

    std::vector<ContentError> errors;
    catalog::SpecLookup lookup;
    lookup.Build(tables::SpecTables::Build(rows));
    const auto graphs = MapGraphs(contentDir, registry);
    std::vector<std::string> codes;
    for (const auto& [code, graph] : *graphs) codes.push_back(code);
    lookup.PrimeGraphs(graphs);
    const auto events = MysteryEvents(contentDir, registry);

    for (const auto& report : managers::DungeonGoldValidator::Reports(&lookup, events.get(), codes)) {
        const fs::path file = report.IsCampaign ? contentDir / "tables" / "Campaign.json" : contentDir / "Maps" / (report.Scope + ".json");
        errors.push_back({file.string(), 0, "", "", report.Text});
    }
    CountOverrideErrors(lookup, *graphs, contentDir, errors);
    return errors;
}

}  // namespace cb::content
