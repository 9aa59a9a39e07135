// Map graph documents read into rooms and settings, and primed by code through the asset
// service.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphLoader.h"
#include "domain/dungeon/StartEventFillUltimate.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/DocumentFixture.h"

namespace cb::domain {
namespace {

using Loader = DungeonMapGraphLoader;

// Connections use the text "id", which is separate from the number in NodeId. Room "s" names "m"
// before "m" appears, so outputs can be joined up only once all the nodes have been read. The
// reading and the priming test share this document, and the first checks its values one by one.
const char* kGraph = R"({"graph": "DungeonMapGraph", "name": "D1",
 "settings": {"DisplayNameKey": "Dungeon.D1", "ForceNextSelect": true, "BehaviorInfoCodes": ["Info"],
              "StartEvents": [{"$type": "StartEventFillUltimate", "SkipUntilTutorialCompleted": "T1"}, null]},
 "nodes": [
  {"id": "s", "$type": "StartRoomNode", "NodeId": 1, "LaneX": 90, "out": ["m", null]},
  {"id": "m", "$type": "MonsterRoomNode", "NodeId": 2, "LaneX": 180.5, "Tutorial": "T2",
   "Waves": [{"Enemies": [{"EnemyCode": "Slime", "AtkOffset": 1, "HpOffset": -2}]}], "CardDraw": ["Strike"],
   "ForceUseAllCards": true, "Booties": [{"Code": "Coin", "CountOverride": 3}], "out": ["r"]},
  {"id": "r", "$type": "MysteryRoomNode", "NodeId": 3, "RoomCodes": ["Fountain"]}]})";

// GoogleTest makes a new fixture object for each test, so each one gets its own registry. If
// registering the node types fails, the fatal assertion in SetUp keeps the test body from running.
class MapGraphReading : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RegisterDungeonMapGraphNodes(registry)); }
    tables::BehaviorTypeRegistry registry;
};

TEST_F(MapGraphReading, ReadsEveryRoomFieldTheConnectionsAndThePolymorphicStartEvents) {
    std::vector<std::string> errors;
    const auto graph = Loader::FromDocument(kGraph, "D1", registry, errors);
    ASSERT_NE(graph, nullptr) << errors.front();
    EXPECT_EQ(graph->Name, "D1");
    const auto rooms = graph->Rooms();
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_EQ(rooms[0]->RoomType(), SpecMapRoomType::Start);
    // The null entry of "out" keeps its place, so output positions match the document. A null
    // start event is treated differently and dropped, as checked further down.
    ASSERT_EQ(rooms[0]->Outputs().size(), 2u);
    // Compares addresses: the output must be the very room held by this graph, not another one
    // with equal fields.
    EXPECT_EQ(rooms[0]->Outputs()[0], rooms[1]);
    EXPECT_EQ(rooms[0]->Outputs()[1], nullptr);  // a port without a target

    // The cast to a reference throws if "$type" produced another class, so it checks the kind of
    // room as well.
    const auto& monster = dynamic_cast<const MonsterRoomNode&>(*rooms[1]);
    EXPECT_EQ(monster.NodeId, 2);
    EXPECT_FLOAT_EQ(monster.LaneX, 180.5f);
    EXPECT_EQ(monster.Tutorial, "T2");
    ASSERT_EQ(monster.Waves.size(), 1u);
    ASSERT_EQ(monster.Waves[0].Enemies.size(), 1u);
    EXPECT_EQ(monster.Waves[0].Enemies[0].EnemyCode, "Slime");
    EXPECT_EQ(monster.Waves[0].Enemies[0].AtkOffset, 1);
    EXPECT_EQ(monster.Waves[0].Enemies[0].HpOffset, -2);
    EXPECT_EQ(monster.CardDraw, std::vector<std::string>{"Strike"});
    EXPECT_TRUE(monster.ForceUseAllCards);
    ASSERT_EQ(monster.Booties.size(), 1u);
    EXPECT_EQ(monster.Booties[0].Code, "Coin");
    EXPECT_EQ(monster.Booties[0].CountOverride, 3);
    EXPECT_EQ(dynamic_cast<const MysteryRoomNode&>(*rooms[2]).RoomCodes, std::vector<std::string>{"Fountain"});

    const DungeonGraphSettings* settings = graph->FindDungeonSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->DisplayNameKey, "Dungeon.D1");
    EXPECT_TRUE(settings->ForceNextSelect);
    EXPECT_EQ(settings->BehaviorInfoCodes, std::vector<std::string>{"Info"});
    ASSERT_EQ(settings->StartEvents.size(), 1u);  // the null element is left out
    const auto* fill = dynamic_cast<const StartEventFillUltimate*>(settings->StartEvents[0].get());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->SkipUntilTutorialCompleted, "T1");
}

TEST_F(MapGraphReading, ADocumentThatDoesNotReadGivesNoGraphAndNamesTheFault) {
    struct Case {
        const char* name;
        std::string text;
        // Looked for anywhere in the first error. Cases that end in a colon check only that the
        // right node or the settings are named and leave the rest of the wording free.
        const char* error;
    } cases[] = {
        {"malformed", "{\"graph\": ", "malformed JSON"},
        {"other kind", R"({"graph": "MysteryGraph", "name": "D1", "nodes": []})", "the graph is a 'MysteryGraph', not a DungeonMapGraph"},
        {"unknown room", R"({"graph": "DungeonMapGraph", "name": "D1", "nodes": [{"id": "x", "$type": "CampRoomNode"}]})",
         "node 'x': "},
        {"not a room", R"({"graph": "DungeonMapGraph", "name": "D1", "nodes": [{"id": "x", "$type": "StartEventFillUltimate"}]})",
         "node 'x': "},
        {"bad wave", R"({"graph": "DungeonMapGraph", "name": "D1", "nodes": [{"id": "b", "$type": "BossRoomNode", "Waves": {}}]})",
         "node 'b': Unexpected object where an array was expected — path 'Waves'"},
        {"unknown event", R"({"graph": "DungeonMapGraph", "name": "D1", "settings": {"StartEvents": [{"$type": "Nope"}]}, "nodes": []})",
         "settings: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so that front() can't be a message left over from the case
        // before.
        std::vector<std::string> errors;
        EXPECT_EQ(Loader::FromDocument(c.text, "D1", registry, errors), nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
}

TEST_F(MapGraphReading, SettingsAreMadeEmptyWhenFirstAskedForAndMissing) {
    std::vector<std::string> errors;
    const auto graph =
        Loader::FromDocument(R"({"graph": "DungeonMapGraph", "name": "D1", "nodes": [{"id": "s", "$type": "StartRoomNode"}]})", "D1",
                             registry, errors);
    ASSERT_NE(graph, nullptr);
    // FindDungeonSettings only looks and must come first here, because DungeonSettings creates the
    // object when there is none.
    EXPECT_EQ(graph->FindDungeonSettings(), nullptr);
    // Writes through the returned reference; finding the text again below shows that the graph
    // kept the object it created.
    graph->DungeonSettings().DisplayNameKey = "Dungeon.D1";
    ASSERT_NE(graph->FindDungeonSettings(), nullptr);
    EXPECT_EQ(graph->FindDungeonSettings()->DisplayNameKey, "Dungeon.D1");
}

TEST_F(MapGraphReading, PrimingLoadsEachCodesGraphSkipsGeneratedChaptersAndLogsBrokenOnes) {
    test::Documents assets;
    // Assets are asked for as "Maps/" plus the chapter code. "Generated" is left out of the texts
    // on purpose, to stand for a chapter without a graph.
    assets.texts["Maps/D1"] = kGraph;
    assets.texts["Maps/Broken"] = R"({"graph": "DungeonMapGraph", "name": "Broken", "nodes": [{"id": "x", "$type": "Nope"}]})";
    // Has to exist before priming starts, since the checks below count the lines logged during it.
    log::LogCapture capture;
    // One code for each outcome: a graph that reads, a code with no document, an empty code and a
    // document that does not read.
    auto priming = Loader::PrimeAsync(&assets, {"D1", "Generated", "", "Broken"}, registry, {});
    // The fixture answers at once, so the task is already complete on return and Result() can be
    // read without waiting. A broken graph does not make the task fail.
    ASSERT_TRUE(priming.IsCompletedSuccessfully());
    const auto graphs = priming.Result();
    ASSERT_EQ(graphs->size(), 1u);
    EXPECT_EQ(graphs->front().first, "D1");
    // Four codes but three loads, in the order given: the empty code is passed over before the
    // asset service is asked.
    EXPECT_EQ(assets.loads, (std::vector<std::string>{"Maps/D1", "Maps/Generated", "Maps/Broken"}));
    // The entry starts with the chapter code, and the reader's error follows on its own line after
    // " - ".
    EXPECT_EQ(capture.Count(log::Level::Error, "[DungeonMapGraph] 'Broken' 그래프 읽기 실패:\n - node 'x': "), 1);
    // A chapter without a graph is no fault.
    EXPECT_EQ(capture.Count(log::Level::Warning, "Generated") + capture.Count(log::Level::Error, "Generated"), 0);

    // Without an asset service, or once cancelled, nothing is primed.
    auto none = Loader::PrimeAsync(nullptr, {"D1"}, registry, {});
    EXPECT_TRUE(none.Result()->empty());
    platform::async::CancellationTokenSource cancel;
    cancel.Cancel();
    // These assets served D1 a moment ago, so only the cancelled token can explain the empty
    // result. The caller still gets a list, not a null pointer.
    auto cancelled = Loader::PrimeAsync(&assets, {"D1"}, registry, cancel.Token());
    EXPECT_TRUE(cancelled.Result()->empty());
}

TEST(RoomNodeCreation, ARoomWithoutAnIdTakesOneAboveTheLargestOtherId) {
    // An id of 0 or below counts as missing: {3, 7, 2} with 0 gives 7 + 1 = 8, and so does -4
    // beside {3, 7}. A positive id is kept even when it is below the largest, as 5 is beside 7.
    // Negative ids of other rooms don't pull the result down: {-2} gives 1, the same as an empty
    // graph.
    struct Case {
        std::vector<int32_t> others;
        int32_t own;
        int32_t expected;
    } cases[] = {
        {{}, 0, 1}, {{3, 7, 2}, 0, 8}, {{3, 7}, -4, 8}, {{3, 7}, 5, 5}, {{-2}, 0, 1},
    };
    for (const auto& c : cases) {
        DungeonMapGraph graph;
        // Sets the ids directly and without OnCreate, so that -2 reaches the graph unchanged.
        for (int32_t id : c.others) graph.Add(RoomNode::Create(SpecMapRoomType::Monster)).NodeId = id;
        RoomNode& created = graph.Add(RoomNode::Create(SpecMapRoomType::Shop));
        // Must be set between Add and OnCreate, because OnCreate decides by the id it finds on the
        // room.
        created.NodeId = c.own;
        created.OnCreate(graph);
        EXPECT_EQ(created.NodeId, c.expected) << c.own;
    }
}

}  // namespace
}  // namespace cb::domain
