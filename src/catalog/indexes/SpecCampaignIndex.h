#pragma once
// The campaigns of the loaded tables and the caches converted from the primed dungeon map
// graphs: map rows and scripted card draws by scenario, chapter definitions and display
// names by dungeon code, chapter heights, and the milestone reward entries of each campaign
// spread over its floors.
//
// Campaigns are rebuilt by Build. The graphs handed to PrimeGraphs are kept (the same map
// object) across Build; Build and PrimeGraphs drop the converted caches, which the next graph
// query rebuilds by converting every primed graph once. Heights, display names and the
// once-per-campaign warnings are remembered for the life of the index.
//
// Unknown, empty or none codes give none, an empty list or 0 without a message. Lists handed
// out are shared and never changed afterwards. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/dungeon/DungeonData.h"
#include "domain/dungeon/IDungeonSource.h"
#include "tables/schema/SpecData.h"
#include "tables/schema/SpecTables.h"

// Handed out through shared pointers only: a file that uses one includes its header.
namespace cb::domain {
class Campaign;
struct CampaignRewardEntry;
struct DeterministicCardDrawRow;
struct DeterministicMapRow;
class DungeonMapGraph;
}  // namespace cb::domain

namespace cb::catalog {

// The graphs primed for the current campaign or lobby dungeon, code -> graph, in the order
// the loader handed them over (of two entries with one code the later one counts).
using DungeonGraphMap = std::vector<std::pair<std::string, std::shared_ptr<const cb::domain::DungeonMapGraph>>>;

class SpecCampaignIndex final : public cb::domain::IDungeonSource {
public:
    template <class T>
    using ListPtr = std::shared_ptr<const std::vector<T>>;
    using CampaignPtr = std::shared_ptr<const cb::domain::Campaign>;

    SpecCampaignIndex();
    ~SpecCampaignIndex() override;
    SpecCampaignIndex(const SpecCampaignIndex&) = delete;
    SpecCampaignIndex& operator=(const SpecCampaignIndex&) = delete;

    // Rebuilds the campaigns from the tables (none: no campaigns) and drops the converted
    // caches and reward entries; the primed graphs stay.
    void Build(std::shared_ptr<const tables::SpecTables> tables);

    // ---- Campaigns ----
    CampaignPtr Campaign(std::string_view codeName) const;
    // The campaigns with an OrderIndex of 1 or more, ascending (equal orders keep table
    // order); the same list until the next Build.
    const ListPtr<CampaignPtr>& AllCampaigns() const { return campaignsSorted_; }

    // ---- Graphs ----
    // Keeps the graphs (none: no graphs) and drops the converted caches and reward entries.
    void PrimeGraphs(std::shared_ptr<const DungeonGraphMap> graphs);
    ListPtr<cb::domain::DeterministicMapRow> DeterministicMapsForScenario(std::string_view scenarioId);
    ListPtr<cb::domain::DeterministicCardDrawRow> CardDrawsForScenario(std::string_view scenarioId);
    std::shared_ptr<const cb::domain::DungeonData> Dungeon(std::string_view codeName) override;
    // The converted dungeon's name in the current language, else the name remembered from an
    // earlier conversion, else "".
    std::string DungeonDisplayName(std::string_view dungeonCode);

    // ---- Rewards and heights ----
    ListPtr<cb::domain::CampaignRewardEntry> CampaignRewards(std::string_view campaignCode);
    // The chapter's height in floors: the highest boss row + 1 (the highest row + 1 without a
    // boss room) of its converted map rows, else the height remembered for it, else 0.
    int32_t DungeonBossFloor(std::string_view dungeonCode);
    int32_t CampaignTotalHeight(const cb::domain::Campaign* campaign);
    int32_t CampaignReachedHeight(const cb::domain::Campaign* campaign, int32_t lastChapterIndex,
                                  int32_t clearedRoomsInChapter);

private:
    void BuildCampaigns();
    // droppedOrders: the orders of rows that left the list as repeated codes; their places count
    // as filled, so a duplicate is reported once (as a duplicate), not again as a gap.
    void ValidateCampaignOrder(const std::vector<int32_t>& droppedOrders) const;
    void EnsureGraphCaches();
    void EnsureCampaignRewardEntries();
    std::vector<cb::domain::CampaignRewardEntry> BuildCampaignRewardEntries(const cb::domain::Campaign& campaign);
    void DropGraphCaches();

    template <class V>
    using CodeMap = std::unordered_map<std::string, V, tables::SpecKeyHash, tables::SpecKeyEqual>;

    std::shared_ptr<const tables::SpecTables> tables_;
    CodeMap<CampaignPtr> campaigns_;
    ListPtr<CampaignPtr> campaignsSorted_;

    std::shared_ptr<const DungeonGraphMap> graphSource_;
    bool graphCacheBuilt_ = false;
    CodeMap<ListPtr<cb::domain::DeterministicMapRow>> deterministicSoCache_;
    CodeMap<std::shared_ptr<const cb::domain::DungeonData>> dungeonSoCache_;
    CodeMap<ListPtr<cb::domain::DeterministicCardDrawRow>> cardDrawGraphCache_;
    CodeMap<std::string> dungeonDisplayNames_;

    CodeMap<ListPtr<cb::domain::CampaignRewardEntry>> campaignRewardEntries_;
    bool campaignRewardEntriesBuilt_ = false;
    CodeMap<int32_t> dungeonHeights_;
    std::unordered_set<std::string, tables::SpecKeyHash, tables::SpecKeyEqual> campaignRewardWarnedCodes_;
};

}  // namespace cb::catalog
