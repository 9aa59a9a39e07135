/*
 * Runs IODatabaseManager against an in-memory asset service, so each load's outcome and timing is
 * chosen by the test. The fixture fills a campaign table and a few map documents, and the manager
 * reaches the tables through a callback that counts its calls. With `hold` off, a load returns an
 * already finished task and the tests check the result straight after the call. With `hold` on,
 * loads queue up and AnswerNext drives the manager forward one answer at a time, which is how
 * overlapping preparations are put in a fixed order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "domain/context/IAddressableService.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "managers/config/IODatabaseManager.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::managers {
namespace {

using namespace cb::tables::testing;
using Text = std::optional<std::string>;

// Builds a one-node graph document whose name is the given code, enough for a map to load.
std::string MapGraph(const std::string& name) {
    return R"({"graph": "DungeonMapGraph", "name": ")" + name + R"(", "nodes": [{"id": "s", "$type": "StartRoomNode", "NodeId": 1}]})";
}

// Documents by address; an address listed in `held` answers only when the test releases it.
class Assets final : public domain::IAddressableService {
public:
    std::map<std::string, std::string> texts;
    std::vector<std::string> loads;
    std::vector<std::string> released;
    std::map<std::string, std::vector<std::shared_ptr<platform::async::CompletionSource<Text>>>> held;
    // While true, every new load waits for AnswerNext, whatever its address. Loads made earlier
    // have already been answered, so a test can finish one preparation before it starts holding.
    bool hold = false;

    // The answer is fixed when the load is requested, not when it is released, so later edits to
    // `texts` do not reach a load already waiting. An unknown address gives an empty optional
    // rather than a failed task.
    platform::async::Task<Text> LoadDocumentAsync(std::string address, bool, platform::async::CancellationToken) override {
        loads.push_back(address);
        const auto it = texts.find(address);
        const Text text = it == texts.end() ? Text{} : Text{it->second};
        if (!hold) return platform::async::Task<Text>::FromResult(text);
        auto source = std::make_shared<platform::async::CompletionSource<Text>>();
        held[address].push_back(source);
        pending_.emplace_back(source, text);
        return source->Task();
    }
    void Release(std::string_view address) override { released.emplace_back(address); }
    // Answers the held loads of a preparation, oldest first.
    void AnswerNext() {
        // Takes the entry out by copy and erases it before completing it. Completing a source can
        // run the waiting manager code at once, and that code may ask for its next document and
        // append to `pending_`. A reference into the vector could dangle by then. The queue must
        // not be empty here.
        auto [source, text] = pending_.front();
        pending_.erase(pending_.begin());
        source->TrySetResult(text);
    }
    size_t Pending() const { return pending_.size(); }

private:
    std::vector<std::pair<std::shared_ptr<platform::async::CompletionSource<Text>>, Text>> pending_;
};

class IODatabaseManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(domain::RegisterDungeonMapGraphNodes(nodes));
        tables::SpecRowSet rows;
        // The chapter list of C1 carries spaces, a blank entry and a repeated D1 on purpose; it
        // has to come down to D1, D2.
        rows.Campaign = {MakeCampaign(1, "C1", 1, " D1 , ,D2,D1 "), MakeCampaign(2, "C2", 2, "D3"),
                         MakeCampaign(3, "Empty", 3, "")};
        lookup.Build(TablesOf(std::move(rows)));
        // No campaign row names L1, so it is reachable only as a lobby dungeon. Nothing is stored
        // under "Common/", so each config is missing unless a test adds it.
        for (const char* code : {"D1", "D2", "D3", "L1"}) assets.texts[std::string("Maps/") + code] = MapGraph(code);
        manager.Construct(&assets);
    }
    // Gives an empty list both when there is no set and when the set is empty; tests that care
    // about the difference check the pointer itself.
    std::vector<std::string> LoadedCodes() const {
        std::vector<std::string> codes;
        if (manager.DungeonMapGraphs())
            for (const auto& [code, graph] : *manager.DungeonMapGraphs()) codes.push_back(code);
        return codes;
    }
    // Counts from the start of the test, since `loads` is not cleared: a map loaded twice appears
    // twice.
    std::vector<std::string> MapLoads() const {
        std::vector<std::string> maps;
        for (const auto& a : assets.loads)
            if (a.starts_with("Maps/")) maps.push_back(a);
        return maps;
    }

    // The manager is declared last because it is built from the members above it. They exist
    // before it is constructed and outlive it on destruction.
    tables::BehaviorTypeRegistry nodes;
    catalog::SpecLookup lookup;
    Assets assets;
    int lookups = 0;
    // The callback is counted so that a test can show that a call did not consult the tables at
    // all.
    IODatabaseManager manager{nodes, [this] {
                                  ++lookups;
                                  return &lookup;
                              }};
};

TEST_F(IODatabaseManagerTest, MissingAssetsGiveTheirDefaultsWithAnErrorLine) {
    log::LogCapture capture;
    auto loading = manager.LoadAllConfigsAsync();
    ASSERT_TRUE(loading.IsCompletedSuccessfully());
    ASSERT_NE(manager.GameBalance(), nullptr);
    // With no document and no table row, 3 is the balance's own default.
    EXPECT_EQ(manager.GameBalance()->_initMana, 3);
    ASSERT_NE(manager.InGameLocationConfig(), nullptr);
    EXPECT_FLOAT_EQ(manager.InGameLocationConfig()->PlayerPosition().x, -3.8f);
    EXPECT_NE(manager.CreaturePrefabConfig(), nullptr);
    EXPECT_NE(manager.MapGenerationConfig(), nullptr);
    EXPECT_NE(manager.DungeonEntryConfig(), nullptr);
    EXPECT_NE(manager.BgmConfig(), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "[IODatabaseManager] Failed to load config: GameBalanceSO"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "[IODatabaseManager] Failed to load config: InGameLocationConfig"), 1);
    EXPECT_EQ(manager.Fallbacks().size(), IODatabaseManager::ConfigKeys().size());
    // The keys are asked for under "Common/", in key order.
    ASSERT_GE(assets.loads.size(), 6u);
    EXPECT_EQ(assets.loads[0], "Common/GameBalanceSO");
    EXPECT_EQ(assets.loads[4], "Common/InGameLocationConfig");
}

TEST_F(IODatabaseManagerTest, AnAssetThatDoesNotReadGivesItsDefaultsNeverHalfOfIt) {
    // The first field is valid and the second is not. Getting 3 back instead of 5 shows that the
    // good value was thrown away with the bad one.
    assets.texts["Common/GameBalanceSO"] = R"({"_initMana": 5, "_initHandCount": "six"})";
    // One field alone is a valid document: it is read, and the key stays out of the fallback list.
    assets.texts["Common/InGameLocationConfig"] = R"({"_enemyGap": 0.25})";
    log::LogCapture capture;
    auto loading = manager.LoadAllConfigsAsync();
    ASSERT_TRUE(loading.IsCompletedSuccessfully());
    EXPECT_EQ(manager.GameBalance()->_initMana, 3);
    EXPECT_EQ(capture.Count(log::Level::Error, "_initHandCount: must be an integer"), 1);
    EXPECT_FLOAT_EQ(manager.InGameLocationConfig()->EnemyGap(), 0.25f);
    const auto& fallbacks = manager.Fallbacks();
    EXPECT_EQ(std::count(fallbacks.begin(), fallbacks.end(), "GameBalanceSO"), 1);
    EXPECT_EQ(std::count(fallbacks.begin(), fallbacks.end(), "InGameLocationConfig"), 0);
}

TEST_F(IODatabaseManagerTest, TheLoadedBalanceReadsTheCurrentTablesRowAtEveryCall) {
    auto loading = manager.LoadAllConfigsAsync();
    ASSERT_TRUE(loading.IsCompletedSuccessfully());
    EXPECT_EQ(manager.GameBalance()->InitMana(), 3);  // the lookup has no GameBalance row
    tables::SpecRowSet rows;
    rows.GameBalance.emplace_back();
    // Zero is a real value in a row, not a sign that it is unset, so it must replace the default
    // of 3. The same lookup is rebuilt after the load, so a value copied at load time would still
    // read 3.
    rows.GameBalance.back().InitMana = 0;
    lookup.Build(TablesOf(std::move(rows)));
    EXPECT_EQ(manager.GameBalance()->InitMana(), 0);
}

TEST_F(IODatabaseManagerTest, PreloadReportsTheLoadingTextFirstAndTheCompletionLast) {
    std::vector<std::pair<float, std::string>> reports;
    auto loading = manager.PreloadAllAsync([&](float f, const std::string& t) { reports.emplace_back(f, t); });
    ASSERT_TRUE(loading.IsCompletedSuccessfully());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (std::pair<float, std::string>{0.0f, "설정 데이터 로드 중..."}));
    EXPECT_EQ(reports[1], (std::pair<float, std::string>{1.0f, "로드 완료"}));
    // The progress callback is optional.
    EXPECT_TRUE(manager.PreloadAllAsync(nullptr).IsCompletedSuccessfully());
}

TEST_F(IODatabaseManagerTest, ACampaignLoadsItsChapterGraphsOnceEachInFirstSeenOrder) {
    auto ensuring = manager.EnsureCampaignGraphsAsync("C1");
    ASSERT_TRUE(ensuring.IsCompletedSuccessfully());
    // From " D1 , ,D2,D1 " the codes are trimmed, the blank is dropped and the second D1 is
    // ignored.
    EXPECT_EQ(LoadedCodes(), (std::vector<std::string>{"D1", "D2"}));
    EXPECT_EQ(MapLoads(), (std::vector<std::string>{"Maps/D1", "Maps/D2"}));
    EXPECT_EQ(manager.LoadedCampaignCode(), "C1");

    // The same campaign again: nothing is touched, not even the tables.
    const int lookupsBefore = lookups;
    ASSERT_TRUE(manager.EnsureCampaignGraphsAsync("C1").IsCompletedSuccessfully());
    EXPECT_EQ(MapLoads().size(), 2u);
    EXPECT_EQ(lookups, lookupsBefore);

    // Another campaign replaces the set instead of adding to it: D1 and D2 are gone.
    ASSERT_TRUE(manager.EnsureCampaignGraphsAsync("C2").IsCompletedSuccessfully());
    EXPECT_EQ(LoadedCodes(), (std::vector<std::string>{"D3"}));
    // A lobby dungeon shares the one slot with campaigns, so its code takes the place of C2 as the
    // loaded code.
    ASSERT_TRUE(manager.EnsureLobbyDungeonGraphAsync("L1").IsCompletedSuccessfully());
    EXPECT_EQ(LoadedCodes(), (std::vector<std::string>{"L1"}));
    EXPECT_EQ(manager.LoadedCampaignCode(), "L1");
}

TEST_F(IODatabaseManagerTest, EdgeCodesOfAPreparation) {
    // An empty code changes nothing.
    ASSERT_TRUE(manager.EnsureCampaignGraphsAsync("").IsCompletedSuccessfully());
    ASSERT_TRUE(manager.EnsureLobbyDungeonGraphAsync("").IsCompletedSuccessfully());
    // Null means that nothing was ever prepared, unlike the empty set checked below.
    EXPECT_EQ(manager.DungeonMapGraphs(), nullptr);
    EXPECT_FALSE(manager.LoadedCampaignCode().has_value());
    // A campaign no row carries, or one without chapters: an empty set, still remembered.
    ASSERT_TRUE(manager.EnsureCampaignGraphsAsync("Nope").IsCompletedSuccessfully());
    ASSERT_NE(manager.DungeonMapGraphs(), nullptr);
    EXPECT_TRUE(LoadedCodes().empty());
    EXPECT_EQ(manager.LoadedCampaignCode(), "Nope");
    // A chapter whose graph is missing is left out; the others load.
    assets.texts.erase("Maps/D2");
    ASSERT_TRUE(manager.EnsureCampaignGraphsAsync("C1").IsCompletedSuccessfully());
    EXPECT_EQ(LoadedCodes(), (std::vector<std::string>{"D1"}));
}

TEST_F(IODatabaseManagerTest, OverlappingPreparationsLeaveTheSetOfTheLastOneStarted) {
    assets.hold = true;
    // C1 starts, C2 overtakes it, and C1's loads answer last.
    auto first = manager.EnsureCampaignGraphsAsync("C1");
    auto second = manager.EnsureCampaignGraphsAsync("C2");
    ASSERT_EQ(assets.Pending(), 2u);  // D1 for C1 (one at a time), D3 for C2
    // C1 now asks for D2, which queues behind D3, so the next answer belongs to C2.
    assets.AnswerNext();              // C1's D1
    assets.AnswerNext();              // C2's D3: C2 commits
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(LoadedCodes(), (std::vector<std::string>{"D3"}));
    while (assets.Pending() > 0) assets.AnswerNext();  // C1's D2 arrives late
    // An overtaken preparation still finishes successfully; it just leaves the newer set alone.
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(LoadedCodes(), (std::vector<std::string>{"D3"}));
    EXPECT_EQ(manager.LoadedCampaignCode(), "C2");
}

TEST_F(IODatabaseManagerTest, ReturningToTheLoadedCodeWhileAnotherPreparesStillWins) {
    ASSERT_TRUE(manager.EnsureCampaignGraphsAsync("C2").IsCompletedSuccessfully());
    // Set only now, so that C2 above is fully loaded before C1 starts to wait.
    assets.hold = true;
    auto other = manager.EnsureCampaignGraphsAsync("C1");
    // Back to C2 while C1 loads: C2 is what the caller asked for last, so it must stay.
    auto back = manager.EnsureCampaignGraphsAsync("C2");
    while (assets.Pending() > 0) assets.AnswerNext();
    EXPECT_TRUE(other.IsCompletedSuccessfully());
    EXPECT_TRUE(back.IsCompletedSuccessfully());
    // The second C2 call needs no load, yet it must still count as the latest request. If it
    // merely returned early, C1 would commit D1 and D2 once its answers came in.
    EXPECT_EQ(LoadedCodes(), (std::vector<std::string>{"D3"}));
    EXPECT_EQ(manager.LoadedCampaignCode(), "C2");
}

TEST_F(IODatabaseManagerTest, ReleaseAllForgetsEverythingAndTheNextPreparationLoadsAgain) {
    ASSERT_TRUE(manager.LoadAllConfigsAsync().IsCompletedSuccessfully());
    ASSERT_TRUE(manager.EnsureCampaignGraphsAsync("C2").IsCompletedSuccessfully());
    manager.ReleaseAll();
    EXPECT_EQ(manager.GameBalance(), nullptr);
    EXPECT_EQ(manager.InGameLocationConfig(), nullptr);
    EXPECT_EQ(manager.MysteryGraphDatabase(), nullptr);
    EXPECT_EQ(manager.DungeonMapGraphs(), nullptr);
    EXPECT_FALSE(manager.LoadedCampaignCode().has_value());
    // Configs are released too, starting with the first key.
    EXPECT_EQ(assets.released.front(), "Common/GameBalanceSO");
    ASSERT_TRUE(manager.EnsureCampaignGraphsAsync("C2").IsCompletedSuccessfully());
    // Maps/D3 was loaded once before the release and once after. Had the loaded code survived
    // ReleaseAll, the second call would have been skipped and the count would be 1.
    EXPECT_EQ(MapLoads().size(), 2u);
}

}  // namespace
}  // namespace cb::managers
