// The shipped sample campaign: its row read from content/tables, its chapter map graphs primed
// from content/Maps through the graph loader, chapter 1 converted by the lookup and built as a
// scripted map, chapters 2 and 3 generated. Every code the authored chapter names must exist in
// the shipped content.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentReader.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/DeterministicCardDrawRow.h"
#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphLoader.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MapGenerator.h"
#include "domain/dungeon/OnboardingMapService.h"
#include "domain/dungeon/ProceduralMapService.h"
#include "domain/dungeon/StartEventFillUltimate.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/DocumentFixture.h"
#include "tests/fixtures/LookupFixture.h"
#include "support/SourceTree.h"

namespace cb::catalog {
namespace {

namespace fs = std::filesystem;
using cb::domain::DeterministicMapRow;
using cb::domain::SpecMapRoomType;

// Runs the campaign content of the source tree through the reader, lookup, graph loader and map
// services together. The fixture loads the table rows, builds the lookup and copies the map
// documents into memory. Two of the tests then load graphs for the campaign's chapter codes and
// prime the lookup with them before asking for chapters. A null chapter definition is what marks a
// chapter as generated. The remaining test reads the authored graph directly and compares its
// codes with the tables and the graph documents.
const fs::path kContent = fs::path(cb::testsupport::SourceDir()) / "content";

// Copies the whole file unchanged. A file that cannot be opened gives an empty string and no error
// here, so the failure shows up later, for example when the JSON parser throws on empty text.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The graphs of a content folder ("Common", "Maps") by the "graph" kind they declare.
std::set<std::string> GraphNames(const std::string& folder, const std::string& kind) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kContent / folder)) {
        if (!entry.is_regular_file()) continue;  // a folder of other documents
        // Malformed JSON throws, so one bad document in the folder fails the calling test even if
        // its kind is not wanted.
        const auto json = nlohmann::json::parse(ReadText(entry.path()));
        // A document without a "graph" key yields the empty string and is passed over. One of the
        // wanted kind must have a "name", because at() throws when the key is absent.
        if (json.value("graph", "") == kind) names.insert(json.at("name").get<std::string>());
    }
    return names;
}

// GoogleTest makes a new instance for each test, so the graphs primed by one test and the loads it
// recorded never reach another.
class SampleCampaign : public ::testing::Test {
protected:
    void SetUp() override {
        auto read = cb::content::ContentReader::ReadFolder(kContent / "tables");
        // A fatal failure in SetUp also keeps the test body from running, so no test works on
        // partly read tables.
        ASSERT_TRUE(read.Errors.empty());
        // The rows stay in the fixture because a test later collects booty and card codes from
        // them.
        rows_ = std::move(read.Rows);
        lookup_.Build(tables::testing::TablesOf(rows_));
        // The loader is given this registry for each graph it reads, so the node types have to be
        // registered before a test loads one.
        ASSERT_TRUE(cb::domain::RegisterDungeonMapGraphNodes(registry_));
        // The key drops the file extension: the document with the stem Chapter_01 is stored as
        // "Maps/Chapter_01", which is the path the loader asks for.
        for (const auto& entry : fs::directory_iterator(kContent / "Maps"))
            assets_.texts["Maps/" + entry.path().stem().string()] = ReadText(entry.path());
    }

    // The result is dereferenced unchecked, so the lookup has to return an empty list, not null,
    // for a chapter without rows. The test relies on this for chapters 2 and 3.
    const std::vector<DeterministicMapRow>& ChapterRows(const std::string& code) { return *lookup_.DeterministicMapsForScenario(code); }

    tables::SpecRowSet rows_;
    SpecLookup lookup_;
    tables::BehaviorTypeRegistry registry_;
    // Serves the map texts by path and records the requested paths in loads, in order.
    cb::domain::test::Documents assets_;
};

// Follows the campaign from loading to playable sessions. Chapter indexes count from 0, so index 0
// is Chapter_01 and indexes 1 and 2 are the generated chapters.
TEST_F(SampleCampaign, ChapterOneIsTheAuthoredGraphAndTheOthersAreGenerated) {
    const auto campaign = lookup_.Campaign("Campaign_01");
    ASSERT_NE(campaign, nullptr);
    ASSERT_EQ(campaign->ChapterCodes(), (std::vector<std::string>{"Chapter_01", "Chapter_02", "Chapter_03"}));

    auto priming = cb::domain::DungeonMapGraphLoader::PrimeAsync(&assets_, campaign->ChapterCodes(), registry_, {});
    // The documents are already in memory, so loading has to be finished on return. This is
    // checked before the result is read.
    ASSERT_TRUE(priming.IsCompletedSuccessfully());
    const auto graphs = priming.Result();
    // Every chapter was asked for; only the first has a graph.
    EXPECT_EQ(assets_.loads, (std::vector<std::string>{"Maps/Chapter_01", "Maps/Chapter_02", "Maps/Chapter_03"}));
    ASSERT_EQ(graphs->size(), 1u);
    EXPECT_EQ(graphs->front().first, "Chapter_01");
    // Must come before GetChapter. The campaign was fetched earlier and still has to find the
    // graphs primed here.
    lookup_.PrimeGraphs(graphs);

    // Chapter 1 converted: a scripted chapter with its rows, draws and start event.
    const auto chapter1 = campaign->GetChapter(0);
    ASSERT_NE(chapter1, nullptr);
    EXPECT_EQ(chapter1->MapCreateType, cb::domain::MapCreateType::Deterministic);
    EXPECT_EQ(chapter1->DeterministicId, "Chapter_01");
    EXPECT_EQ(chapter1->DisplayNameKey, "Dungeon.Chapter_01");
    EXPECT_TRUE(chapter1->MultiEnemyRules);
    ASSERT_EQ(chapter1->StartEvents.size(), 1u);
    EXPECT_NE(dynamic_cast<const cb::domain::StartEventFillUltimate*>(chapter1->StartEvents[0].get()), nullptr);

    const auto& rows = ChapterRows("Chapter_01");
    ASSERT_EQ(rows.size(), 8u);
    std::map<SpecMapRoomType, int> kinds;
    // Each flag gathers over all rows: the chapter must use each feature somewhere, but no
    // particular room has to.
    bool extraWave = false, countOverride = false, drawScenario = false;
    for (const auto& row : rows) {
        ++kinds[row.RoomType];
        extraWave |= !row.ExtraWaves.empty();
        // A count of zero does not set the flag; only a positive one is taken as an override.
        for (int32_t count : row.BootyCounts) countOverride |= count > 0;
        drawScenario |= !row.CardScenarioId.empty();
        if (row.RoomType == SpecMapRoomType::Monster || row.RoomType == SpecMapRoomType::Elite || row.RoomType == SpecMapRoomType::Boss) {
            EXPECT_FALSE(row.Enemies.empty()) << row.NodeId;
            EXPECT_FALSE(row.Booties.empty()) << row.NodeId;
        }
    }
    // A kind that no row has reads as 0 here, because the map's operator[] inserts a zero count,
    // so the check fails cleanly instead of throwing.
    EXPECT_EQ(kinds[SpecMapRoomType::Start], 1);
    EXPECT_EQ(kinds[SpecMapRoomType::Boss], 1);
    EXPECT_TRUE(extraWave && countOverride && drawScenario);
    // The boss is on floor 4 although the chapter has eight rows, so rooms share floors and a row
    // count does not give the boss floor.
    EXPECT_EQ(lookup_.DungeonBossFloor("Chapter_01"), 4);
    const auto draws = lookup_.CardDrawsForScenario("Chapter_01__n2");
    ASSERT_EQ(draws->size(), 5u);
    // Draw indexes count from 0, so the last of the five draws has index 4.
    EXPECT_EQ((*draws)[4].DrawIndex, 4);

    // Built as the run builds a scripted chapter: every row is a node, the boss at the end.
    const auto config = std::make_shared<const cb::domain::MapGenerationConfig>();
    // The service fetches its rows through this callback, which captures the fixture, so it must
    // not be used after the fixture is gone.
    cb::domain::OnboardingMapService scripted(
        chapter1->DeterministicId, [this](std::string_view id) { return lookup_.DeterministicMapsForScenario(id); }, config);
    const auto session1 = scripted.CreateSession(0, 11, 12, nullptr);
    ASSERT_NE(session1, nullptr);
    ASSERT_EQ(session1->Map()->Nodes().size(), rows.size());
    ASSERT_NE(session1->Map()->GetBossNode(), nullptr);
    EXPECT_EQ(session1->Map()->GetBossNode()->Id(), 8);

    // Chapters 2 and 3 have no definition: the run generates their maps.
    cb::domain::ProceduralMapService generated(config);
    for (int32_t chapter : {1, 2}) {
        SCOPED_TRACE(chapter);
        EXPECT_EQ(campaign->GetChapter(chapter), nullptr);
        EXPECT_TRUE(ChapterRows(campaign->ChapterCodes()[static_cast<size_t>(chapter)]).empty());
        // Both generated chapters continue from the save of chapter 1, not from each other. The
        // save is a local so that its address can be passed on.
        const auto save = session1->Save();
        const auto session = generated.CreateSession(chapter, 100 + chapter, 200 + chapter, &save);
        ASSERT_NE(session, nullptr);
        EXPECT_NE(session->Map()->GetBossNode(), nullptr);
        // A generated map must have more nodes than the eight scripted rows, so a copy of the
        // scripted map would fail here.
        EXPECT_GT(session->Map()->Nodes().size(), rows.size());
    }
}

// Works without priming the lookup: the document is turned into a graph here, and each code its
// rooms name is looked for in sets collected from the content.
TEST_F(SampleCampaign, TheAuthoredChapterNamesOnlyShippedContent) {
    std::vector<std::string> errors;
    auto graph = cb::domain::DungeonMapGraphLoader::FromDocument(assets_.texts.at("Maps/Chapter_01"), "Chapter_01", registry_, errors);
    ASSERT_NE(graph, nullptr) << (errors.empty() ? "" : errors.front());

    std::set<std::string> booties, cards;
    for (const auto& row : rows_.Booty) booties.insert(std::string(row.CodeName));
    for (const auto& row : rows_.Card) cards.insert(std::string(row.CardCode));
    // Enemies and mystery events are graph documents, not table rows, so their codes come from the
    // names declared in the Common folder.
    const auto enemies = GraphNames("Common", "EnemyGraph");
    const auto events = GraphNames("Common", "MysteryGraph");
    for (const cb::domain::RoomNode* room : graph->Rooms()) {
        SCOPED_TRACE(room->NodeId);
        for (const auto& slot : room->Booties) EXPECT_TRUE(booties.count(slot.Code)) << slot.Code;
        // Booty slots are checked for every room, but waves and card draws exist only on battle
        // rooms; the cast gives null for other kinds and the block is skipped.
        if (const auto* battle = dynamic_cast<const cb::domain::BattleRoomNode*>(room)) {
            for (const auto& wave : battle->Waves) {
                for (const auto& slot : wave.Enemies) EXPECT_TRUE(enemies.count(slot.EnemyCode)) << slot.EnemyCode;
            }
            for (const auto& card : battle->CardDraw) EXPECT_TRUE(cards.count(card)) << card;
        }
        if (const auto* special = dynamic_cast<const cb::domain::SpecialRoomNode*>(room)) {
            for (const auto& code : special->RoomCodes) EXPECT_TRUE(events.count(code)) << code;
        }
    }
}

// The shipped generation settings must leave room for every planned room of the campaign's
// generated chapters: a plan that does not fit logs a placement error and leaves monster rooms
// where the chapter meant rest, shop or mystery rooms. Runs draw their map seeds from the clock,
// so a few thousand seeds stand for the maps players meet.
TEST_F(SampleCampaign, ItsGeneratedChaptersPlaceEveryPlannedRoom) {
    const auto campaign = lookup_.Campaign("Campaign_01");
    ASSERT_NE(campaign, nullptr);
    auto priming = cb::domain::DungeonMapGraphLoader::PrimeAsync(&assets_, campaign->ChapterCodes(), registry_, {});
    ASSERT_TRUE(priming.IsCompletedSuccessfully());
    // Gives chapter 1 its definition, which keeps it out of the generated list below.
    lookup_.PrimeGraphs(priming.Result());

    std::vector<std::string> errors;
    // Uses the settings file from the content folder, whereas the session test above runs on a
    // default-constructed configuration.
    auto shipped = cb::domain::MapGenerationConfig::FromJson(ReadText(kContent / "config" / "MapGenerationConfig.json"), errors);
    ASSERT_TRUE(shipped) << (errors.empty() ? "" : errors.front());
    const cb::domain::MapGenerator generator(std::make_shared<const cb::domain::MapGenerationConfig>(std::move(*shipped)));

    std::vector<int32_t> generatedChapters;
    // Derives the list from missing definitions, so authoring another chapter makes the following
    // assertion fail until its expected list is updated.
    for (int32_t chapter = 0; chapter < static_cast<int32_t>(campaign->ChapterCodes().size()); ++chapter)
        if (campaign->GetChapter(chapter) == nullptr) generatedChapters.push_back(chapter);
    ASSERT_EQ(generatedChapters, (std::vector<int32_t>{1, 2}));

    for (const int32_t chapter : generatedChapters) {
        int failed = 0;
        std::string firstFailure;
        for (int32_t mapSeed = 1; mapSeed <= 3000; ++mapSeed) {
            // A new capture for each seed keeps an error from an earlier map from being counted
            // against later ones.
            cb::log::LogCapture log;
            cb::domain::MapGenerationReport report;
            const auto map = generator.Generate(chapter, mapSeed, cb::domain::MapGenerator::EncounterSeedFor(mapSeed), nullptr,
                                                false, &report);
            ASSERT_NE(map, nullptr);
            // Either sign is enough, a negative relaxation level or a logged room assignment
            // error, and a seed showing both still counts once.
            if (report.RelaxationLevel < 0 || log.Count(cb::log::Level::Error, "[MapRoomAssigner]") > 0) {
                // The old value of the counter is compared, so only the first failure is named: if
                // seeds 40 and 90 fail, the text stays "map seed 40" and the count ends at 2.
                if (failed++ == 0) firstFailure = "map seed " + std::to_string(mapSeed);
            }
        }
        // One expectation per chapter keeps the output to a single message, even when thousands of
        // seeds fail.
        EXPECT_EQ(failed, 0) << "chapter index " << chapter << ", first at " << firstFailure;
    }
}

}  // namespace
}  // namespace cb::catalog
