/*
 * Answers lookups about campaigns, their dungeon graphs, tower heights and milestone rewards.
 * Build takes the campaign rows and PrimeGraphs takes the graph set; both drop what was derived
 * from graphs, and they may come in either order. Graphs are converted on the first lookup that
 * needs them, and the reward lists are then computed from the heights those graphs give. Lists go
 * out as shared pointers to const vectors, so a list a caller holds outlives a later rebuild.
 * Dungeon names and heights once seen are remembered apart from the caches and answer when the
 * current graphs do not.
 */
#include "catalog/indexes/SpecCampaignIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/helpers/EngineHelper.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CampaignRewardEntry.h"
#include "domain/dungeon/DeterministicCardDrawRow.h"
#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphConverter.h"
#include "platform/base/Log.h"

namespace cb::catalog {

namespace {

using cb::domain::CampaignRewardEntry;
using cb::domain::DeterministicCardDrawRow;
using cb::domain::DeterministicMapRow;

// One shared empty list per element type, so a lookup that finds nothing returns a pointer that
// can be dereferenced without a null check and allocates only the first time.
template <class T>
const std::shared_ptr<const std::vector<T>>& EmptyList() {
    static const std::shared_ptr<const std::vector<T>> empty = std::make_shared<const std::vector<T>>();
    return empty;
}

// The separator goes between lines only; the first line gets its bullet from the caller, whose
// message already ends in the same "\n - ".
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\n - ";
        out += lines[i];
    }
    return out;
}

// Heights are summed in 64 bits and clamped here on the way out, so a sum past the int32_t range
// gives the nearest limit instead of wrapping.
int32_t Saturated(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

// The sorted list is never null, even before Build, because the reward pass dereferences it
// unconditionally.
SpecCampaignIndex::SpecCampaignIndex() : campaignsSorted_(EmptyList<CampaignPtr>()) {}
SpecCampaignIndex::~SpecCampaignIndex() = default;

// The caches must go after the campaigns are replaced, since the reward lists were computed from
// the old ones. The graph source itself stays, so the next lookup converts it again.
void SpecCampaignIndex::Build(std::shared_ptr<const tables::SpecTables> tables) {
    tables_ = std::move(tables);
    BuildCampaigns();
    DropGraphCaches();
}

// ---- Campaigns ----

void SpecCampaignIndex::BuildCampaigns() {
    campaigns_.clear();
    std::vector<CampaignPtr> sorted;
    std::vector<int32_t> droppedOrders;
    if (tables_) {
        for (const auto& row : tables_->Campaign.All()) {
            auto campaign = std::make_shared<const cb::domain::Campaign>(cb::domain::Campaign::FromSpec(row, this));
            if (!campaign->CodeName().empty()) {
                const auto it = campaigns_.find(campaign->CodeName());
                if (it != campaigns_.end()) {
                    // The later row wins the code; the earlier one must not stay in the ordered
                    // list either, or a listed campaign would not be the one found by its code.
                    const auto replaced = it->second;
                    // Matched by pointer, not by code. The replaced campaign is absent from the
                    // list when its order was below 1, and then there is no order to record.
                    const auto listed = std::find(sorted.begin(), sorted.end(), replaced);
                    if (listed != sorted.end()) {
                        // The removed order leaves a hole in the sequence that the duplicate error
                        // already explains, so the order check is told to step over it.
                        droppedOrders.push_back(replaced->OrderIndex());
                        sorted.erase(listed);
                    }
                    cb::core::EngineHelper::Error_H("[Campaign Order] " + campaign->CodeName() +
                                                    " 코드 중복 — 뒤의 행(Order=" +
                                                    std::to_string(campaign->OrderIndex()) + ")만 사용");
                    it->second = campaign;
                } else {
                    campaigns_.emplace(campaign->CodeName(), campaign);
                }
            }
            // A campaign with an order below 1 can still be found by its code but stays out of the
            // ordered list, and so gets no order check and no reward entries.
            if (campaign->OrderIndex() >= 1) sorted.push_back(std::move(campaign));
        }
    }
    // Stable, so campaigns sharing an order keep their table order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CampaignPtr& a, const CampaignPtr& b) { return a->OrderIndex() < b->OrderIndex(); });
    campaignsSorted_ = std::make_shared<const std::vector<CampaignPtr>>(std::move(sorted));
    ValidateCampaignOrder(droppedOrders);
}

// Expects orders 1, 2, 3 and so on, and only logs; nothing is removed. With orders 1 and 3 listed
// and 2 dropped, expected moves from 2 to 3 and nothing is reported.
void SpecCampaignIndex::ValidateCampaignOrder(const std::vector<int32_t>& droppedOrders) const {
    const auto dropped = [&](int32_t order) {
        return std::find(droppedOrders.begin(), droppedOrders.end(), order) != droppedOrders.end();
    };
    int32_t expected = 1;
    for (const auto& campaign : *campaignsSorted_) {
        while (expected < campaign->OrderIndex() && dropped(expected)) ++expected;
        if (campaign->OrderIndex() != expected) {
            cb::core::EngineHelper::Error_H("[Campaign Order] " + campaign->CodeName() +
                                            " Order=" + std::to_string(campaign->OrderIndex()) + " (기대 " +
                                            std::to_string(expected) +
                                            ") — 1-base·연속·유니크 위반(중복/gap/시작값 확인)");
        }
        // Advances by one whatever the order found was, so a gap carries on: orders 1, 3, 4 report
        // both 3 (expected 2) and 4 (expected 3).
        ++expected;
    }
}

SpecCampaignIndex::CampaignPtr SpecCampaignIndex::Campaign(std::string_view codeName) const {
    if (codeName.empty()) return nullptr;
    const auto it = campaigns_.find(codeName);
    return it == campaigns_.end() ? nullptr : it->second;
}

// ---- Graphs ----

void SpecCampaignIndex::DropGraphCaches() {
    // Clearing the flag makes the next lookup convert the graphs again. The remembered display
    // names and heights are deliberately not in this list: they are the fallback for dungeons the
    // next graph set lacks.
    graphCacheBuilt_ = false;
    deterministicSoCache_.clear();
    dungeonSoCache_.clear();
    cardDrawGraphCache_.clear();
    campaignRewardEntries_.clear();
    campaignRewardEntriesBuilt_ = false;
}

// Nothing is converted here; the cost falls on the first lookup. A null source is allowed and
// leaves the graph lookups empty.
void SpecCampaignIndex::PrimeGraphs(std::shared_ptr<const DungeonGraphMap> graphs) {
    graphSource_ = std::move(graphs);
    DropGraphCaches();
}

void SpecCampaignIndex::EnsureGraphCaches() {
    // Without a source the flag stays false, so graphs that arrive later are still picked up.
    if (graphCacheBuilt_ || !graphSource_) return;
    // Set once for the whole set: a graph that fails to convert is logged once and not tried again
    // until the caches are dropped.
    graphCacheBuilt_ = true;
    deterministicSoCache_.clear();
    dungeonSoCache_.clear();
    cardDrawGraphCache_.clear();

    CodeMap<std::vector<DeterministicCardDrawRow>> draws;
    std::vector<std::string> drawOrder;
    for (const auto& [code, graph] : *graphSource_) {
        if (!graph) continue;
        auto result = cb::domain::DungeonMapGraphConverter::Convert(graph.get(), code);
        if (!result.Warnings.empty()) {
            cb::log::Warning("[DungeonMapGraph] '" + result.Code + "' 경고:\n - " + Joined(result.Warnings));
        }
        if (!result.Ok()) {
            cb::core::EngineHelper::Error_H("[DungeonMapGraph] '" + result.Code + "' 변환 실패(시트 폴백):\n - " +
                                            Joined(result.Errors));
            // Only this graph is skipped; the others still fill the caches.
            continue;
        }
        if (!result.Maps.empty()) {
            // Three keys are in play: maps go under the graph's result code, the dungeon under its
            // own code name, and card draws under each row's scenario id.
            deterministicSoCache_[result.Code] =
                std::make_shared<const std::vector<DeterministicMapRow>>(std::move(result.Maps));
        }
        if (result.Dungeon && !result.Dungeon->CodeName.empty()) {
            std::shared_ptr<const cb::domain::DungeonData> dungeon = std::move(result.Dungeon);
            dungeonSoCache_[dungeon->CodeName] = dungeon;
            std::string name = dungeon->DisplayName();
            // An empty name does not overwrite one remembered from an earlier graph set.
            if (!name.empty()) dungeonDisplayNames_[dungeon->CodeName] = std::move(name);
        }
        for (auto& row : result.CardDraws) {
            if (row.ScenarioId.empty()) continue;
            // Draw rows are gathered across graphs, so several graphs may add to one scenario's
            // list, in the order the graphs are visited.
            auto it = draws.find(row.ScenarioId);
            if (it == draws.end()) {
                drawOrder.push_back(row.ScenarioId);
                it = draws.emplace(row.ScenarioId, std::vector<DeterministicCardDrawRow>{}).first;
            }
            it->second.push_back(std::move(row));
        }
    }
    for (const auto& scenario : drawOrder) {
        // Each scenario is in drawOrder once, so its vector is moved from once.
        cardDrawGraphCache_[scenario] =
            std::make_shared<const std::vector<DeterministicCardDrawRow>>(std::move(draws[scenario]));
    }
}

SpecCampaignIndex::ListPtr<DeterministicMapRow> SpecCampaignIndex::DeterministicMapsForScenario(
    std::string_view scenarioId) {
    if (scenarioId.empty()) return EmptyList<DeterministicMapRow>();
    EnsureGraphCaches();
    const auto it = deterministicSoCache_.find(scenarioId);
    return it == deterministicSoCache_.end() ? EmptyList<DeterministicMapRow>() : it->second;
}

SpecCampaignIndex::ListPtr<DeterministicCardDrawRow> SpecCampaignIndex::CardDrawsForScenario(
    std::string_view scenarioId) {
    if (scenarioId.empty()) return EmptyList<DeterministicCardDrawRow>();
    EnsureGraphCaches();
    const auto it = cardDrawGraphCache_.find(scenarioId);
    return it == cardDrawGraphCache_.end() ? EmptyList<DeterministicCardDrawRow>() : it->second;
}

std::shared_ptr<const cb::domain::DungeonData> SpecCampaignIndex::Dungeon(std::string_view codeName) {
    if (codeName.empty()) return nullptr;
    EnsureGraphCaches();
    const auto it = dungeonSoCache_.find(codeName);
    return it == dungeonSoCache_.end() ? nullptr : it->second;
}

// The current graph's name comes first; the remembered one serves when the dungeon is gone or its
// name is empty.
std::string SpecCampaignIndex::DungeonDisplayName(std::string_view dungeonCode) {
    if (dungeonCode.empty()) return {};
    if (const auto dungeon = Dungeon(dungeonCode)) {
        std::string name = dungeon->DisplayName();
        if (!name.empty()) return name;
    }
    const auto it = dungeonDisplayNames_.find(dungeonCode);
    return it == dungeonDisplayNames_.end() ? std::string{} : it->second;
}

// ---- Rewards and heights ----

int32_t SpecCampaignIndex::DungeonBossFloor(std::string_view dungeonCode) {
    if (dungeonCode.empty()) return 0;
    const auto rows = DeterministicMapsForScenario(dungeonCode);
    if (rows->empty()) {
        // With no map rows, the height last computed for this dungeon stands in, or 0 if there was
        // none.
        const auto it = dungeonHeights_.find(dungeonCode);
        return it == dungeonHeights_.end() ? 0 : it->second;
    }
    int64_t maxRow = -1;
    int64_t bossRow = -1;
    for (const auto& row : *rows) {
        maxRow = std::max<int64_t>(maxRow, row.GridY);
        if (row.RoomType == cb::domain::SpecMapRoomType::Boss) bossRow = std::max<int64_t>(bossRow, row.GridY);
    }
    // Both maxima start at -1, so the height is never negative, which the reward placement relies
    // on.
    const int32_t height = Saturated((bossRow >= 0 ? bossRow : maxRow) + 1);
    dungeonHeights_.insert_or_assign(std::string(dungeonCode), height);
    return height;
}

int32_t SpecCampaignIndex::CampaignTotalHeight(const cb::domain::Campaign* campaign) {
    if (campaign == nullptr) return 0;
    int64_t sum = 0;
    for (const auto& code : campaign->ChapterCodes()) sum += DungeonBossFloor(code);
    return Saturated(sum);
}

// Adds the full height of every chapter before lastChapterIndex, then the rooms cleared in the
// current one. With heights 10, 15, 20, index 2 and 4 rooms the result is 29. An index past the
// end counts all chapters, a negative one counts none, and a negative room count adds nothing.
int32_t SpecCampaignIndex::CampaignReachedHeight(const cb::domain::Campaign* campaign, int32_t lastChapterIndex,
                                                 int32_t clearedRoomsInChapter) {
    if (campaign == nullptr) return 0;
    const auto& codes = campaign->ChapterCodes();
    const int64_t k = std::min<int64_t>(lastChapterIndex, static_cast<int64_t>(codes.size()));
    int64_t sum = 0;
    for (int64_t j = 0; j < k; ++j) sum += DungeonBossFloor(codes[static_cast<size_t>(j)]);
    if (clearedRoomsInChapter >= 0) sum += clearedRoomsInChapter;
    return Saturated(sum);
}

SpecCampaignIndex::ListPtr<CampaignRewardEntry> SpecCampaignIndex::CampaignRewards(std::string_view campaignCode) {
    EnsureCampaignRewardEntries();
    if (campaignCode.empty()) return EmptyList<CampaignRewardEntry>();
    const auto it = campaignRewardEntries_.find(campaignCode);
    return it == campaignRewardEntries_.end() ? EmptyList<CampaignRewardEntry>() : it->second;
}

void SpecCampaignIndex::EnsureCampaignRewardEntries() {
    if (campaignRewardEntriesBuilt_) return;
    CodeMap<ListPtr<CampaignRewardEntry>> entries;
    for (const auto& campaign : *campaignsSorted_) {
        if (campaign->CodeName().empty()) continue;
        entries[campaign->CodeName()] =
            std::make_shared<const std::vector<CampaignRewardEntry>>(BuildCampaignRewardEntries(*campaign));
    }
    campaignRewardEntries_ = std::move(entries);
    // Without graphs the heights can still change when graphs arrive, so nothing is kept.
    campaignRewardEntriesBuilt_ = graphSource_ != nullptr;
}

// Spreads N rewards evenly over the total height H: reward i sits at floor round(H * i / N), then
// is mapped to a chapter and a floor inside it. With heights 10 and 15 and three rewards, the
// floors are 8, 17 and 25: floor 8 of the first chapter, then floors 7 and 15 of the second.
std::vector<CampaignRewardEntry> SpecCampaignIndex::BuildCampaignRewardEntries(const cb::domain::Campaign& campaign) {
    const auto& tokens = campaign.MilestoneRewards();
    const auto& codes = campaign.ChapterCodes();
    const int64_t n = static_cast<int64_t>(tokens.size());
    const size_t c = codes.size();
    if (n == 0 || c == 0) return {};

    std::vector<int64_t> h(c);
    int64_t total = 0;
    for (size_t j = 0; j < c; ++j) {
        h[j] = DungeonBossFloor(codes[j]);
        total += h[j];
    }
    // Without any known height there is nowhere to place rewards, so the list is empty.
    if (total <= 0) return {};
    // The insert succeeds once per code, which keeps repeated builds from logging the same
    // warning.
    if (n > total && campaignRewardWarnedCodes_.insert(campaign.CodeName()).second) {
        cb::log::Warning("[SpecLookup] Campaign '" + campaign.CodeName() + "' 보상 수 N=" + std::to_string(n) +
                         " > 총높이 H=" + std::to_string(total) + " — 같은 층 중복 발생 가능. N≤H 권장.");
    }

    std::vector<CampaignRewardEntry> out;
    out.reserve(static_cast<size_t>(n));
    for (int64_t i = 1; i <= n; ++i) {
        // The last reward takes the top floor exactly, without rounding.
        int64_t floor = total;
        if (i != n) {
            // std::round rounds halves away from zero.
            floor = static_cast<int64_t>(std::round(static_cast<double>(total) * static_cast<double>(i) /
                                                    static_cast<double>(n)));
        }
        // With more than twice as many rewards as floors, the first ones round to 0 and are lifted
        // to floor 1.
        if (floor < 1) floor = 1;

        // The last chapter is the default, so the loop need not test it. A floor equal to the
        // running sum belongs to the chapter that ends there: with heights 10 and 15, floor 10 is
        // the first chapter's top. A chapter of height 0 is never chosen, as the sum does not grow
        // there.
        size_t chapter = c - 1;
        int64_t before = 0;  // heights of the chapters before `chapter`
        int64_t running = 0;
        for (size_t j = 0; j + 1 < c; ++j) {
            running += h[j];
            if (floor <= running) {
                chapter = j;
                break;
            }
        }
        for (size_t j = 0; j < chapter; ++j) before += h[j];
        int64_t local = floor - before;
        if (local < 1) local = 1;
        local = std::min(local, h[chapter]);

        CampaignRewardEntry entry;
        entry.CampaignCode = campaign.CodeName();
        entry.Index = static_cast<int32_t>(i - 1);
        entry.Floor = Saturated(floor);
        entry.ChapterIndex = static_cast<int32_t>(chapter);
        entry.LocalClearFloor = Saturated(local);
        // True for a reward on the top floor of its chapter, whichever chapter that is.
        entry.IsChapterBoss = local >= h[chapter];
        entry.RewardToken = tokens[static_cast<size_t>(i - 1)];
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace cb::catalog
