#pragma once
// The configuration service: loads the authored configuration assets once (balance, map
// generation, dungeon entry cost, music, stage placement, creature templates, the mystery graph
// database) through the asset service and hands them out; and prepares the chapter map graphs
// of the campaign or lobby dungeon about to be played (loads them, primes the table lookup with
// them, runs the gold authoring check).
//
// A configuration asset that is missing gives its defaults and an error line; one that does not
// read gives its defaults and the reader's error (never half of a bad asset). The mystery graph
// database stays none when it cannot load.
//
// Overlapping preparations: the last one started decides the loaded set. One that a later
// preparation overtook while it loaded drops its graphs without priming, so the lookup and the
// remembered code never end on an earlier request's set.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/config/CreaturePrefabConfig.h"
#include "domain/config/GameBalanceSO.h"
#include "domain/config/InGameLocationConfig.h"
#include "domain/context/IIODatabaseService.h"
#include "domain/dungeon/BgmConfig.h"
#include "domain/config/EncounterPoolConfig.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "player/content/DungeonEntryConfig.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}  // namespace cb::tables
namespace cb::catalog {
class SpecLookup;
}  // namespace cb::catalog

namespace cb::domain {
class IAddressableService;
}

namespace cb::managers {

class IODatabaseManager final : public domain::IIODatabaseService {
public:
    static constexpr std::string_view GROUP_PREFIX = "Common/";
    // The configuration keys in load order.
    static const std::vector<std::string_view>& ConfigKeys();

    using LookupSource = std::function<catalog::SpecLookup*()>;

    // The graph nodes read through the registry; the tables through the lookup source (null:
    // SpecCatalog's current lookup).
    explicit IODatabaseManager(const tables::BehaviorTypeRegistry& graphNodes, LookupSource lookup = nullptr);
    ~IODatabaseManager() override;

    void Construct(domain::IAddressableService* assets) { assets_ = assets; }

    std::shared_ptr<const domain::MysteryGraphDatabase> MysteryGraphDatabase() const override { return mystery_; }
    const domain::GameBalanceSO* GameBalance() const override { return gameBalance_.get(); }
    const domain::MapGenerationConfig* MapGenerationConfig() const override { return mapGeneration_.get(); }
    const player::DungeonEntryConfig* DungeonEntryConfig() const override { return dungeonEntry_.get(); }
    const domain::BgmConfig* BgmConfig() const override { return bgm_.get(); }
    const domain::EncounterPoolConfig* EncounterPoolConfig() const override { return encounterPools_.get(); }
    const domain::InGameLocationConfig* InGameLocationConfig() const override { return location_.get(); }
    const domain::CreaturePrefabConfig* CreaturePrefabConfig() const override { return creaturePrefabs_.get(); }

    using Progress = std::function<void(float fraction, const std::string& text)>;
    // Reports 0 with the loading text, loads every asset, reports 1 with the completion text.
    platform::async::Task<void> PreloadAllAsync(Progress progress);
    // Loads the assets one after the other in key order.
    platform::async::Task<void> LoadAllConfigsAsync();

    // Makes the loaded set the graphs of the campaign's chapters (its DungeonCodes in first-seen
    // order). Empty, or the code already loaded with nothing under way: nothing happens.
    platform::async::Task<void> EnsureCampaignGraphsAsync(std::string campaignCode, platform::async::CancellationToken ct = {});
    // The same for one lobby dungeon's graph.
    platform::async::Task<void> EnsureLobbyDungeonGraphAsync(std::string graphKey, platform::async::CancellationToken ct = {});
    // Loads the graphs of the codes (empty and repeated codes dropped) and makes them the set.
    platform::async::Task<void> LoadDungeonGraphsByKeysAsync(std::vector<std::string> codes, platform::async::CancellationToken ct = {});

    // Forgets every asset, the loaded set and the remembered code.
    void ReleaseAll();

    // The keys of the last load that were missing or did not read (their defaults stand in).
    const std::vector<std::string>& Fallbacks() const noexcept { return fallbacks_; }

    // The loaded set, or none.
    const std::shared_ptr<const domain::DungeonMapGraphList>& DungeonMapGraphs() const { return graphs_; }
    const std::optional<std::string>& LoadedCampaignCode() const { return loadedCode_; }

private:
    catalog::SpecLookup* Lookup() const;
    platform::async::Task<std::optional<std::string>> LoadText(std::string_view key);
    platform::async::Task<void> Prepare(std::string code, std::vector<std::string> codes, platform::async::CancellationToken ct);

    const tables::BehaviorTypeRegistry& graphNodes_;
    LookupSource lookup_;
    domain::IAddressableService* assets_ = nullptr;

    std::unique_ptr<domain::GameBalanceSO> gameBalance_;
    std::unique_ptr<domain::MapGenerationConfig> mapGeneration_;
    std::unique_ptr<player::DungeonEntryConfig> dungeonEntry_;
    std::unique_ptr<domain::BgmConfig> bgm_;
    std::unique_ptr<domain::EncounterPoolConfig> encounterPools_;
    std::unique_ptr<domain::InGameLocationConfig> location_;
    std::unique_ptr<domain::CreaturePrefabConfig> creaturePrefabs_;
    std::shared_ptr<const domain::MysteryGraphDatabase> mystery_;

    std::vector<std::string> fallbacks_;
    std::shared_ptr<const domain::DungeonMapGraphList> graphs_;
    std::optional<std::string> loadedCode_;
    // Every preparation takes the next ticket; only the holder of the latest may commit.
    uint64_t ticket_ = 0;
    bool preparing_ = false;
};

}  // namespace cb::managers
