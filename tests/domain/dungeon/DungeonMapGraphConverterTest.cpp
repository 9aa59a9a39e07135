/*
 * Builds small room graphs in memory, runs each through Converter::Convert and checks the map
 * rows, card draws, chapter definition, errors and warnings that come back. GraphBuilder supplies
 * the graph and refers to rooms by position, while RowOf finds a result row by room id, so the two
 * kinds of number must not be mixed. Wave gives every enemy slot distinct numbers, which shows
 * which slots survived filtering. Most messages are compared in full, so new wording or a new
 * order of messages in the converter breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/dungeon/DungeonMapGraphConverter.h"
#include "domain/dungeon/StartEventFillUltimate.h"

namespace cb::domain {
namespace {

using Converter = DungeonMapGraphConverter;

// Rooms are added in graph order; Link connects by position.
struct GraphBuilder {
    DungeonMapGraph graph;

    // Returns the room's position in Nodes, which is what Link, At, Battle and Special take; it is
    // not the NodeId. The id is stored as given, so a test can pass 0 or repeat one on purpose.
    // With the default lane, all rooms share lane 0.
    size_t Add(SpecMapRoomType type, int32_t id, float lane = 0.0f) {
        RoomNode& room = graph.Add(RoomNode::Create(type));
        room.NodeId = id;
        room.LaneX = lane;
        return graph.Nodes.size() - 1;
    }
    // Does not look for an existing connection, so linking the same pair twice really gives the
    // room two outputs. Both positions must already have been added.
    GraphBuilder& Link(size_t from, size_t to) {
        graph.Nodes[from]->AddOutput(graph.Nodes[to].get());
        return *this;
    }
    RoomNode& At(size_t at) { return *graph.Nodes[at]; }
    // Casting to a reference throws std::bad_cast when the room at this position is of another
    // kind, so a wrong position fails the test at once.
    BattleRoomNode& Battle(size_t at) { return dynamic_cast<BattleRoomNode&>(At(at)); }
    SpecialRoomNode& Special(size_t at) { return dynamic_cast<SpecialRoomNode&>(At(at)); }
};

// The pointer leads into r.Maps and is valid only while that conversion lives. It is null when no
// row has the id, so callers that dereference it directly rely on the room having been converted.
const DeterministicMapRow* RowOf(const Converter::Conversion& r, int32_t id) {
    for (const auto& row : r.Maps) {
        if (row.NodeId == id) return &row;
    }
    return nullptr;
}

EnemyWave Wave(std::vector<std::string> codes) {
    EnemyWave wave;
    int32_t offset = 1;
    // The comma runs the push before the increment, so slot n gets the offsets n and 10n. Empty
    // codes use up a number too: {"Slime", "", "Bat"} gives 1/10, 2/20 and 3/30, and a test can
    // tell that the middle slot went missing.
    for (auto& code : codes) wave.Enemies.push_back(EnemySlot{std::move(code), offset, offset * 10}), ++offset;
    return wave;
}

TEST(DungeonMapGraphConverter, MissingGraphEmptyCodeAndNoRooms) {
    const auto none = Converter::Convert(nullptr, "D1");
    EXPECT_EQ(none.Errors, std::vector<std::string>{"graph == null"});
    EXPECT_FALSE(none.Ok());
    EXPECT_EQ(none.Dungeon, nullptr);

    GraphBuilder b;
    b.graph.Name = "Asset1";
    b.Add(SpecMapRoomType::Start, 1);
    // With no code to name the chapter by, the message falls back on the graph's own name. This is
    // an error even though the graph has a proper start room.
    const auto unnamed = Converter::Convert(&b.graph, "");
    ASSERT_EQ(unnamed.Errors.size(), 1u);
    EXPECT_EQ(unnamed.Errors[0], "'Asset1': 식별 코드(DungeonCodes 키)가 비어있음");

    DungeonMapGraph empty;
    // A graph without rooms is a skip, not a failure: Ok() holds, yet Dungeon is null. Code that
    // uses the result therefore can't take Ok() as proof of a definition.
    const auto blank = Converter::Convert(&empty, "D1");
    EXPECT_TRUE(blank.Ok());
    EXPECT_EQ(blank.Warnings, std::vector<std::string>{"'D1': RoomNode 없음 — 미작성 던전, 스킵"});
    EXPECT_TRUE(blank.Maps.empty());
    EXPECT_EQ(blank.Dungeon, nullptr);
}

TEST(DungeonMapGraphConverter, RowsAreTheLongestPathFromTheStartMinusOne) {
    GraphBuilder b;
    const auto s = b.Add(SpecMapRoomType::Start, 1, 0);
    const auto a = b.Add(SpecMapRoomType::Monster, 2, 0);
    const auto boss = b.Add(SpecMapRoomType::Boss, 3, 180);
    b.Link(s, a).Link(a, boss).Link(s, boss).Link(s, a);  // the repeated link counts once
    const auto r = Converter::Convert(&b.graph, "D1");
    ASSERT_TRUE(r.Ok()) << r.Errors.front();
    ASSERT_EQ(r.Maps.size(), 3u);
    // The row is the number of edges on the longest path, less one: start 0 - 1 = -1, room 2 1 - 1
    // = 0, boss 2 - 1 = 1 by way of room 2. The direct link from the start alone would have put
    // the boss on row 0, beside its own parent.
    EXPECT_EQ(RowOf(r, 1)->GridY, -1);
    EXPECT_EQ(RowOf(r, 2)->GridY, 0);
    EXPECT_EQ(RowOf(r, 3)->GridY, 1);
    EXPECT_EQ(RowOf(r, 3)->GridX, 1);
    EXPECT_EQ(RowOf(r, 2)->ParentNodeIds, "1");
    EXPECT_EQ(RowOf(r, 3)->ParentNodeIds, "1,2");  // rooms are walked in graph order
    EXPECT_EQ(RowOf(r, 3)->RoomType, SpecMapRoomType::Boss);
    EXPECT_EQ(RowOf(r, 1)->ScenarioId, "D1");
}

TEST(DungeonMapGraphConverter, MissingAndRepeatedIdsAreRenumberedAboveTheLargest) {
    GraphBuilder b;
    // The largest id given is 3, so the two rooms with id 0 become 4 and 5 in graph order.
    const auto s = b.Add(SpecMapRoomType::Start, 0);
    const auto a = b.Add(SpecMapRoomType::Monster, 0);
    const auto boss = b.Add(SpecMapRoomType::Boss, 3);
    b.Link(s, a).Link(a, boss);
    const auto r = Converter::Convert(&b.graph, "D1");
    EXPECT_TRUE(r.Ok());
    ASSERT_EQ(r.Warnings.size(), 2u);
    EXPECT_EQ(r.Warnings[0], "'D1': NodeId 미부여/중복 → #4 임시 부여(에디터에서 정규화 권장)");
    EXPECT_EQ(r.Warnings[1], "'D1': NodeId 미부여/중복 → #5 임시 부여(에디터에서 정규화 권장)");
    ASSERT_EQ(r.Maps.size(), 3u);
    // Ordered by id: the boss (3), the start (4), the monster (5).
    EXPECT_EQ(r.Maps[0].NodeId, 3);
    EXPECT_EQ(r.Maps[1].RoomType, SpecMapRoomType::Start);
    // Parents are written with the new numbers. Using the stored id here would give "0", which
    // matches no row.
    EXPECT_EQ(r.Maps[2].ParentNodeIds, "4");
    EXPECT_EQ(b.graph.Nodes[0]->NodeId, 0);  // the graph itself is not changed
}

TEST(DungeonMapGraphConverter, WithoutAStartEveryConnectionIsARowInversion) {
    GraphBuilder b;
    const auto a = b.Add(SpecMapRoomType::Monster, 1);
    const auto c = b.Add(SpecMapRoomType::Boss, 2);
    b.Link(a, c);
    const auto r = Converter::Convert(&b.graph, "D1");
    // With no start to measure from, both rooms stay at row -1, and an edge has to lead to a
    // greater row. The exact comparison also shows that neither room is reported as an orphan in
    // this case.
    EXPECT_EQ(r.Errors, (std::vector<std::string>{"'D1': Start 노드는 정확히 1개여야 함 (현재 0)",
                                                  "'D1': 엣지 행 역행 #1(row -1) → #2(row -1)"}));
    ASSERT_NE(r.Dungeon, nullptr);  // a failed result still carries what was built
    EXPECT_EQ(r.Maps.size(), 2u);
}

TEST(DungeonMapGraphConverter, OrphansAndCyclesAreErrors) {
    GraphBuilder b;
    const auto s = b.Add(SpecMapRoomType::Start, 1);
    const auto boss = b.Add(SpecMapRoomType::Boss, 2);
    const auto lost = b.Add(SpecMapRoomType::Rest, 3);
    const auto behind = b.Add(SpecMapRoomType::Shop, 4);
    // Rooms 3 and 4 lead only to each other, so they are out of the start's reach and form a cycle
    // at the same time.
    b.Link(s, boss).Link(lost, behind).Link(behind, lost);
    const auto r = Converter::Convert(&b.graph, "D1");
    // Only a lower bound, as further errors may follow these three; it also guards the indexing
    // below.
    ASSERT_GE(r.Errors.size(), 3u);
    EXPECT_EQ(r.Errors[0], "'D1': Start에서 도달 불가(고아) #3 (Rest)");
    EXPECT_EQ(r.Errors[1], "'D1': Start에서 도달 불가(고아) #4 (Shop)");
    EXPECT_EQ(r.Errors[2], "'D1': 사이클 존재 (DAG여야 함)");
    // The cycle is reported once for the graph, not once for each of the two rooms on it.
    int cycles = 0;
    for (const auto& e : r.Errors) cycles += e.find("사이클") != std::string::npos;
    EXPECT_EQ(cycles, 1);
}

TEST(DungeonMapGraphConverter, LanesBecomeColumnsWithHalvesToEvenAndCollisionsMoveRight) {
    GraphBuilder chain;
    // A braced list is evaluated from left to right, so the rooms are added in the order written.
    // A column is 180 lane units wide, which makes 90, 270 and 450 exact halves: 0.5, 1.5 and 2.5.
    // Rounding halves up would give 1, 2 and 3 instead of 0, 2 and 2.
    const size_t rooms[] = {chain.Add(SpecMapRoomType::Start, 1, 0), chain.Add(SpecMapRoomType::Monster, 2, 90),
                            chain.Add(SpecMapRoomType::Monster, 3, 270), chain.Add(SpecMapRoomType::Boss, 4, 450)};
    chain.Link(rooms[0], rooms[1]).Link(rooms[1], rooms[2]).Link(rooms[2], rooms[3]);
    const auto r = Converter::Convert(&chain.graph, "D1");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(RowOf(r, 1)->GridX, 0);
    EXPECT_EQ(RowOf(r, 2)->GridX, 0);  // 0.5 -> 0
    EXPECT_EQ(RowOf(r, 3)->GridX, 2);  // 1.5 -> 2
    EXPECT_EQ(RowOf(r, 4)->GridX, 2);  // 2.5 -> 2

    GraphBuilder b;
    const auto s = b.Add(SpecMapRoomType::Start, 1, 0);
    const auto right = b.Add(SpecMapRoomType::Monster, 2, 20);
    const auto left = b.Add(SpecMapRoomType::Monster, 3, 10);
    // Lanes 20 and 10 both round to column 0 on the same row. The room with the larger lane is
    // added and linked first, so the result shows that the lane decides who keeps the column, not
    // the order of adding.
    b.Link(s, right).Link(s, left);
    const auto moved = Converter::Convert(&b.graph, "D2");
    EXPECT_EQ(RowOf(moved, 3)->GridX, 0);  // the smaller lane keeps the column
    EXPECT_EQ(RowOf(moved, 2)->GridX, 1);
    EXPECT_TRUE(moved.Warnings.empty());
}

TEST(DungeonMapGraphConverter, AllRoomsOnOneLaneWithSharedRowsWarns) {
    GraphBuilder b;
    const auto s = b.Add(SpecMapRoomType::Start, 1);
    const auto x = b.Add(SpecMapRoomType::Monster, 2);
    const auto y = b.Add(SpecMapRoomType::Monster, 3);
    // Rooms 2 and 3 share row 0 and every lane is 0. Both conditions are needed: the renumbering
    // test also has all its lanes at 0, but as a plain chain it gets no such warning.
    b.Link(s, x).Link(s, y);
    const auto r = Converter::Convert(&b.graph, "D1");
    EXPECT_TRUE(r.Ok());
    ASSERT_EQ(r.Warnings.size(), 1u);
    EXPECT_NE(r.Warnings[0].find("레인 미동기화"), std::string::npos);
}

TEST(DungeonMapGraphConverter, WavesAreFilteredAndEmptyLaterWavesDropped) {
    GraphBuilder b;
    const auto s = b.Add(SpecMapRoomType::Start, 1);
    const auto m = b.Add(SpecMapRoomType::Monster, 2);
    const auto e = b.Add(SpecMapRoomType::Elite, 3);
    b.Link(s, m).Link(m, e);
    // The empty second wave is dropped with a warning, so the third one moves up to ExtraWaves[0].
    b.Battle(m).Waves = {Wave({"Slime", "", "Bat"}), Wave({}), Wave({"Orc"})};
    // A first wave holding nothing but an empty code counts as empty. Since a filled wave follows
    // it, this is an error and not a drop.
    b.Battle(e).Waves = {Wave({""}), Wave({"Orc"})};
    const auto r = Converter::Convert(&b.graph, "D1");
    EXPECT_EQ(r.Errors, std::vector<std::string>{"'D1' #3: 난입 웨이브가 있는데 1차(Waves[0])가 비어있음"});
    EXPECT_EQ(r.Warnings, std::vector<std::string>{"'D1' #2: 2차 웨이브가 비어있음 — drop(이후 웨이브 번호가 당겨짐)"});
    const auto* row = RowOf(r, 2);
    EXPECT_EQ(row->Enemies, (std::vector<std::string>{"Slime", "Bat"}));
    // Each offset stays with its enemy when a slot is filtered out, so the three lists remain
    // parallel: Bat keeps 3 and 30.
    EXPECT_EQ(row->AtkOffsets, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(row->HpOffsets, (std::vector<int32_t>{10, 30}));
    ASSERT_EQ(row->ExtraWaves.size(), 1u);
    EXPECT_EQ(row->ExtraWaves[0].Enemies, std::vector<std::string>{"Orc"});

    GraphBuilder lone;
    const auto ls = lone.Add(SpecMapRoomType::Start, 1);
    const auto lm = lone.Add(SpecMapRoomType::Monster, 2);
    lone.Link(ls, lm);
    // The same empty first wave with nothing after it is only a warning, and the conversion still
    // succeeds.
    lone.Battle(lm).Waves = {Wave({""})};
    const auto empty = Converter::Convert(&lone.graph, "D1");
    EXPECT_TRUE(empty.Ok());
    EXPECT_EQ(empty.Warnings, std::vector<std::string>{"'D1' #2: Waves 저작인데 유효 슬롯 0 — 적 없는 방이 된다"});
}

TEST(DungeonMapGraphConverter, CardDrawsBootiesRoomCodesAndTheChapterDefinition) {
    GraphBuilder b;
    const auto s = b.Add(SpecMapRoomType::Start, 1);
    const auto m = b.Add(SpecMapRoomType::Monster, 2);
    const auto shop = b.Add(SpecMapRoomType::Shop, 3);
    const auto rest = b.Add(SpecMapRoomType::Rest, 4);
    const auto boss = b.Add(SpecMapRoomType::Boss, 5);
    b.Link(s, m).Link(m, shop).Link(shop, rest).Link(rest, boss);
    // Booties on the start room are expected to be left out of its row, although this slot is
    // valid.
    b.At(s).Booties = {BootySlot{"Gold", 2}};
    b.Battle(m).CardDraw = {"Strike", "", "Guard"};
    // A slot without a code goes together with its count, so the 9 must not turn up in
    // BootyCounts.
    b.At(m).Booties = {BootySlot{"", 9}, BootySlot{"Gold", 3}};
    b.At(m).Tutorial = "T1";
    b.Battle(m).ForceUseAllCards = true;
    b.Special(rest).RoomCodes = {"Camp"};
    // A list of only empty cards counts as no list: it adds no card rows and leaves the boss's
    // CardScenarioId empty.
    b.Battle(boss).CardDraw = {""};
    b.graph.SetDungeonSettings(std::make_unique<DungeonGraphSettings>("Dungeon.D1", "Env1", true, false, std::vector<std::string>{"Info1"}));
    // Kept in a local for the check further down, where comparing shared pointers compares
    // addresses; an equal copy of the event would fail.
    auto event = std::make_shared<StartEventFillUltimate>("T0");
    // Has to come after SetDungeonSettings, which replaces the settings object that holds this
    // list.
    b.graph.DungeonSettings().StartEvents = {event};

    const auto r = Converter::Convert(&b.graph, "D1");
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(r.CardDraws.size(), 2u);
    // The key joins the chapter code and the room id as "D1__n2", and the same text in the room's
    // CardScenarioId ties the two together. Positions are counted after empty cards are removed,
    // so Guard is 1 and not 2.
    EXPECT_EQ(r.CardDraws[0], (DeterministicCardDrawRow{0, "D1__n2", 0, "Strike"}));
    EXPECT_EQ(r.CardDraws[1], (DeterministicCardDrawRow{0, "D1__n2", 1, "Guard"}));
    EXPECT_EQ(RowOf(r, 2)->CardScenarioId, "D1__n2");
    EXPECT_EQ(RowOf(r, 5)->CardScenarioId, "");
    EXPECT_TRUE(RowOf(r, 1)->Booties.empty());
    EXPECT_EQ(RowOf(r, 2)->Booties, std::vector<std::string>{"Gold"});
    EXPECT_EQ(RowOf(r, 2)->BootyCounts, std::vector<int32_t>{3});
    EXPECT_EQ(RowOf(r, 2)->TutorialCodeNames, std::vector<std::string>{"T1"});
    EXPECT_TRUE(RowOf(r, 2)->ForceUseAllCards);
    EXPECT_TRUE(RowOf(r, 3)->RoomCodes.empty());
    EXPECT_EQ(RowOf(r, 4)->RoomCodes, std::vector<std::string>{"Camp"});

    ASSERT_NE(r.Dungeon, nullptr);
    EXPECT_EQ(r.Dungeon->CodeName, "D1");
    EXPECT_EQ(r.Dungeon->DeterministicId, "D1");
    EXPECT_EQ(r.Dungeon->Id, 0);
    EXPECT_EQ(r.Dungeon->MapCreateType, MapCreateType::Deterministic);
    EXPECT_EQ(r.Dungeon->DisplayNameKey, "Dungeon.D1");
    EXPECT_EQ(r.Dungeon->MapAddressableKey, "Env1");
    EXPECT_TRUE(r.Dungeon->ForceNextSelect);
    EXPECT_EQ(r.Dungeon->BehaviorInfoCodes, std::vector<std::string>{"Info1"});
    ASSERT_EQ(r.Dungeon->StartEvents.size(), 1u);
    EXPECT_EQ(r.Dungeon->StartEvents[0], event);  // the graph's own event object

    // Without settings the definition has empty texts, both flags off and no events.
    b.graph.SetDungeonSettings(nullptr);
    const auto bare = Converter::Convert(&b.graph, "D1");
    ASSERT_NE(bare.Dungeon, nullptr);
    EXPECT_EQ(bare.Dungeon->DisplayNameKey, "");
    EXPECT_FALSE(bare.Dungeon->ForceNextSelect);
    EXPECT_TRUE(bare.Dungeon->StartEvents.empty());
}

TEST(DungeonMapGraphConverter, ConnectionsOutsideTheGraphAreIgnored) {
    GraphBuilder b;
    const auto s = b.Add(SpecMapRoomType::Start, 1);
    const auto boss = b.Add(SpecMapRoomType::Boss, 2);
    b.Link(s, boss);
    MonsterRoomNode stranger;  // a room of no graph
    b.At(s).AddOutput(nullptr);
    b.At(s).AddOutput(&stranger);
    // Nodes may hold null entries, so code walking the list must test each one before using it.
    b.graph.Nodes.push_back(nullptr);  // a node that did not read is no room
    const auto r = Converter::Convert(&b.graph, "D1");
    EXPECT_TRUE(r.Ok());
    // One edge from the start gives 1 - 1 = 0, so neither the null output nor the foreign room has
    // shifted the boss.
    EXPECT_EQ(RowOf(r, 2)->GridY, 0);
}

}  // namespace
}  // namespace cb::domain
