/*
 * Pins the rules of the dungeon map's data types and of the generation settings. A map owns its
 * nodes, keeps them in insertion order and finds them by id, while nodes refer to each other only
 * by id through their connections. The room type tests cover how a node's type and resolved type
 * combine into the one the rest of the game sees. The settings are tested for chapters outside
 * their arrays, for empty arrays, and for JSON that is partial, mistaken or shipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <unordered_set>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapEdge.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MysteryOddsState.h"
#include "domain/dungeon/RoomType.h"
#include "platform/base/Log.h"
#include "support/SourceTree.h"

namespace cb::domain {
namespace {

// Hands the node to the map, which owns it from then on, and returns the stored node. The type is
// set only after the node was added, so lookups by type have to read it when they are called and
// can't record it in AddNode.
MapNode& Add(DungeonMap& map, int32_t id, int32_t x, int32_t y, MapRoomType type = MapRoomType::Monster) {
    MapNode& n = map.AddNode(std::make_unique<MapNode>(id, x, y));
    n.SetRoomType(type);
    return n;
}

// GetRootNodes gives the Start nodes if there are any, and otherwise the nodes of row 0. Nodes 1
// and 2 are roots until node 3 is added as a Start, and then node 3 is the only one.
TEST(DungeonMap, RootNodesAreTheStartsElseRowZero) {
    DungeonMap map(1, 2);
    EXPECT_TRUE(map.GetRootNodes().empty());
    // The arguments are id, column and row, so this node is in column 0 of row 1 and is no root.
    Add(map, 0, 0, 1);
    Add(map, 1, 1, 0);
    Add(map, 2, 2, 0);
    ASSERT_EQ(map.GetRootNodes().size(), 2u);
    EXPECT_EQ(map.GetRootNodes()[1]->Id(), 2);
    Add(map, 3, 4, 0, MapRoomType::Start);
    ASSERT_EQ(map.GetRootNodes().size(), 1u);
    EXPECT_EQ(map.GetRootNodes()[0]->Id(), 3);
    EXPECT_EQ(map.GetBossNode(), nullptr);
    Add(map, 4, 2, 5, MapRoomType::Boss);
    Add(map, 5, 3, 5, MapRoomType::Boss);
    // With two boss nodes the one added first is given.
    EXPECT_EQ(map.GetBossNode()->Id(), 4);
}

// The ids are far apart and one is negative, so the index can't assume small dense ids. Removing
// ids the map doesn't have (99, 12345) or passing a null set changes nothing.
TEST(DungeonMap, RemovingKeepsTheOrderOfTheRestAndForgetsTheIds) {
    DungeonMap map(0, 0);
    for (int32_t id : {5, 1, 2000, 3, -4}) Add(map, id, 0, 0);
    const std::unordered_set<int32_t> gone{1, -4, 99};
    // Taking 1 and -4 out of 5, 1, 2000, 3, -4 leaves 5, 2000, 3 in that order.
    map.RemoveNodes(&gone);
    map.RemoveNodes(nullptr);
    map.RemoveNode(12345);
    std::vector<int32_t> left;
    for (const auto& n : map.Nodes()) left.push_back(n->Id());
    EXPECT_EQ(left, (std::vector<int32_t>{5, 2000, 3}));
    EXPECT_EQ(map.GetNode(1), nullptr);
    EXPECT_EQ(map.GetNode(-4), nullptr);
    // Node 2000 moved from the third place to the second when 1 was removed, and its id must still
    // lead to it.
    EXPECT_EQ(map.GetNode(2000)->Id(), 2000);
    map.RemoveNode(2000);
    EXPECT_EQ(map.GetNode(2000), nullptr);
    EXPECT_EQ(map.Nodes().size(), 2u);
}

TEST(DungeonMap, ReservedIdsAreFoundOnlyOnceTheirNodesAreAdded) {
    DungeonMap map(0, 0);
    MapNode& first = Add(map, 2, 0, 0);
    // Reserving makes room without creating nodes: the ids below 6 that have no node yet must give
    // null, not an unset entry.
    map.ReserveNodes(6);
    map.ReserveNodes(1);  // a smaller reserve forgets nothing
    EXPECT_EQ(map.GetNode(2), &first);
    // Covers gaps inside the reserved ids (0, 1, 3, 5), the first id past them (6) and a negative
    // one.
    for (const int32_t id : {0, 1, 3, 5, 6, -1}) EXPECT_EQ(map.GetNode(id), nullptr) << id;
    MapNode& last = Add(map, 5, 1, 1);
    // Id 9 lies outside the reserved range and must be accepted all the same, since the reserve is
    // no upper limit.
    MapNode& past = Add(map, 9, 1, 2);
    EXPECT_EQ(map.GetNode(5), &last);
    EXPECT_EQ(map.GetNode(9), &past);
    EXPECT_EQ(map.GetNode(4), nullptr);
    EXPECT_EQ(map.Nodes().size(), 3u);
}

// Adding a second node with a used id is not refused. Both nodes stay in Nodes(), so a loop over
// the list meets id 7 twice, while GetNode finds only the later one.
TEST(DungeonMap, ALaterNodeOfTheSameIdReplacesTheEarlierInTheIndexOnly) {
    DungeonMap map(0, 0);
    Add(map, 7, 0, 0);
    MapNode& later = Add(map, 7, 3, 3);
    EXPECT_EQ(map.Nodes().size(), 2u);
    EXPECT_EQ(map.GetNode(7), &later);
}

// A map's nodes are freed with it and their storage serves the next map's nodes on the same
// thread, each a fresh node. The maps are made on a thread of their own, whose kept storage
// starts empty.
TEST(DungeonMap, AFreedMapsNodeStorageServesTheNextMapsNodesAsFreshNodes) {
    constexpr int32_t kCount = 30;
    std::unordered_set<const MapNode*> freed;
    std::vector<const MapNode*> reused;
    std::vector<std::string> stale;
    // The lambda writes to the vectors of the test's own thread. The join right after it makes the
    // reads below ordered, so no lock is needed.
    std::thread([&] {
        auto used = std::make_unique<DungeonMap>(1, 2);
        for (int32_t id = 0; id < kCount; ++id) {
            // Each node is changed in every way checked below, so anything left over in reused
            // storage would differ from a new node's values.
            MapNode& n = Add(*used, id, id % 5, id / 5, MapRoomType::Elite);
            for (int32_t c = 0; c < 12; ++c) n.AddConnection(100 + c);  // past the inline ids
            n.AddRoute(3);
            n.SetVisited(true);
            n.SetCanBeModified(false);
            n.SetResolvedType(MapRoomType::Shop);
            n.RoomCodes.push_back("R");
            // Only the address is kept. The node is gone after the reset, so these pointers are
            // compared but not followed.
            freed.insert(&n);
        }
        used.reset();
        // Heap blocks of a node's size in between: a freed node's storage is not the heap's.
        std::vector<void*> between;
        // Takes 30 heap blocks of the same size before the next map is built. Had the nodes gone
        // back to the ordinary heap, these blocks could take their places and the new nodes would
        // land elsewhere.
        for (int32_t i = 0; i < kCount; ++i) between.push_back(::operator new(sizeof(MapNode)));
        DungeonMap next(3, 4);
        for (int32_t id = 0; id < kCount; ++id) {
            const MapNode& n = next.AddNode(std::make_unique<MapNode>(id, 0, 0));
            reused.push_back(&n);
            if (!n.Connections().empty() || !n.InRoutes().empty() || n.Visited() || !n.CanBeModified() ||
                n.ResolvedType() || n.RoomType() != MapRoomType::Monster || !n.RoomCodes.empty())
                stale.push_back("node " + std::to_string(id));
        }
        for (void* block : between) ::operator delete(block);
    }).join();
    // All 30 new nodes are alive together and so have different addresses; the count reaches 30
    // only if each one stands where a freed node stood.
    EXPECT_EQ(std::count_if(reused.begin(), reused.end(), [&](const MapNode* n) { return freed.count(n) != 0; }), kCount);
    // The message is built only when the check fails, so front() isn't called on an empty list.
    EXPECT_TRUE(stale.empty()) << stale.front();
}

TEST(MapNode, ConnectionsAndRoutesKeepInsertionOrderWithoutDuplicates) {
    MapNode n(0, 1, 1);
    // The second 4 is ignored and the first keeps its place, giving 4, 2, 9. Removing 77, which
    // isn't there, does nothing.
    for (int32_t c : {4, 2, 4, 9}) n.AddConnection(c);
    EXPECT_EQ(n.Connections(), (std::vector<int32_t>{4, 2, 9}));
    n.RemoveConnection(2);
    n.RemoveConnection(77);
    EXPECT_EQ(n.Connections(), (std::vector<int32_t>{4, 9}));
    for (int32_t r : {3, 0, 3, 1}) n.AddRoute(r);
    EXPECT_EQ(n.InRoutes(), (std::vector<int32_t>{3, 0, 1}));
    EXPECT_TRUE(n.CanBeModified());
    EXPECT_FALSE(n.Visited());
    // A new node is a Monster room until its type is set.
    EXPECT_EQ(n.RoomType(), MapRoomType::Monster);
}

TEST(MapNode, LongLinkListsKeepOrderAndUniquenessPastTheNodesOwnRoom) {
    // Lists around and well past what a node holds in itself, reserved ahead or grown, with
    // removals at the front, inside and at the end, then growth again.
    for (const size_t reserved : {size_t{0}, size_t{3}, size_t{20}}) {
        for (const int32_t count : {7, 8, 9, 17}) {
            SCOPED_TRACE(::testing::Message() << "reserved " << reserved << " count " << count);
            MapNode n(0, 0, 0);
            n.ReserveLinks(reserved, reserved);
            std::vector<int32_t> expected;
            for (int32_t i = 0; i < count; ++i) {
                // Added twice in a row to show that the duplicate check holds at each length,
                // including the step where the list outgrows the node's own storage.
                n.AddConnection(100 - i);
                n.AddConnection(100 - i);
                n.AddRoute(i);
                expected.push_back(100 - i);
            }
            EXPECT_EQ(n.Connections(), expected);
            EXPECT_EQ(n.InRoutes().size(), static_cast<size_t>(count));
            // Picks the first, a middle and the last id. With count 7 the list is 100 down to 94,
            // and the ids removed are 100, 97 and 94.
            for (const int32_t gone : {100, 100 - count / 2, 101 - count}) {
                n.RemoveConnection(gone);
                // The id is sure to be in the list, as the three are different for each count
                // used; erasing at end() would be undefined.
                expected.erase(std::find(expected.begin(), expected.end(), gone));
            }
            EXPECT_EQ(n.Connections(), expected);
            // The ids 0 to 9 don't meet the ones left, which are 85 or more, so each is appended
            // and none is dropped as a duplicate.
            for (int32_t extra = 0; extra < 10; ++extra) {
                n.AddConnection(extra);
                expected.push_back(extra);
            }
            EXPECT_EQ(n.Connections(), expected);
            EXPECT_TRUE(n.HasConnection(9));
            EXPECT_FALSE(n.HasConnection(100));
            // The list holds 14 to 24 ids at this point, more than fit in the node itself, so the
            // copy has to carry over the separate storage too.
            const MapNode copy = n;
            EXPECT_EQ(copy.Connections(), n.Connections());
        }
    }
}

// Two steps are checked. The effective type is the resolved one for a mystery room that has one,
// and otherwise the room's own type. The legacy type then translates that: a Mystery resolved to
// Monster becomes Normal. Start and unknown values also become Normal.
TEST(MapRoomTypeMapper, EffectiveAndLegacyTypes) {
    struct Case {
        MapRoomType Type;
        std::optional<MapRoomType> Resolved;
        MapRoomType Effective;
        RoomType Legacy;
    } cases[] = {
        {MapRoomType::Mystery, MapRoomType::Shop, MapRoomType::Shop, RoomType::Shop},
        {MapRoomType::Mystery, std::nullopt, MapRoomType::Mystery, RoomType::Mystery},
        {MapRoomType::Mystery, MapRoomType::Monster, MapRoomType::Monster, RoomType::Normal},
        {MapRoomType::Start, std::nullopt, MapRoomType::Start, RoomType::Normal},
        {MapRoomType::Monster, std::nullopt, MapRoomType::Monster, RoomType::Normal},
        {MapRoomType::Elite, MapRoomType::Shop, MapRoomType::Elite, RoomType::Elite},  // only mystery rooms resolve
        {MapRoomType::Boss, std::nullopt, MapRoomType::Boss, RoomType::Boss},
        {MapRoomType::Treasure, std::nullopt, MapRoomType::Treasure, RoomType::Treasure},
        {MapRoomType::Rest, std::nullopt, MapRoomType::Rest, RoomType::Rest},
        {static_cast<MapRoomType>(42), std::nullopt, static_cast<MapRoomType>(42), RoomType::Normal},
    };
    for (const Case& c : cases) {
        MapNode n(0, 0, 0);
        n.SetRoomType(c.Type);
        n.SetResolvedType(c.Resolved);
        EXPECT_EQ(MapRoomTypeMapper::ToEffectiveMapRoomType(&n), c.Effective) << static_cast<int>(c.Type);
        EXPECT_EQ(MapRoomTypeMapper::ToLegacy(&n), c.Legacy) << static_cast<int>(c.Type);
    }
    // A null node counts as a Monster room, so callers get a usable type without checking first.
    EXPECT_EQ(MapRoomTypeMapper::ToEffectiveMapRoomType(nullptr), MapRoomType::Monster);
    EXPECT_EQ(MapRoomTypeMapper::ToLegacy(static_cast<const MapNode*>(nullptr)), RoomType::Normal);
    EXPECT_EQ(core::EnumName(RoomType::Treasure), "Treasure");
    EXPECT_EQ(core::EnumFromName<RoomType>("Boss"), RoomType::Boss);
}

// An edge has a direction: 1 to 2 and 2 to 1 are different edges.
TEST(MapEdge, EqualityHashAndText) {
    const MapEdge a{1, 2};
    const MapEdge b{2, 1};
    EXPECT_NE(a, b);
    EXPECT_EQ(a, (MapEdge{1, 2}));
    // The values fit the first end times 397 combined with the second: 397 and 2 give 399, and 794
    // and 1 give 795. Swapped ends therefore hash differently here.
    EXPECT_EQ(a.Hash(), 399);
    EXPECT_EQ(b.Hash(), 795);
    EXPECT_EQ(a.ToString(), "1\u21922");
}

// Changing the clone's shop odds leaves the source at 0.03, and the clone still has the elite odds
// it was copied with. The second argument of ResetToBase is the elite value and the fourth the
// shop value.
TEST(MysteryOddsState, CloneIsIndependent) {
    MysteryOddsState s;
    s.ResetToBase(0.1f, -1.0f, 0.0f, 0.03f);
    MysteryOddsState c = s.Clone();
    c.SetOddsShop(0.5f);
    EXPECT_FLOAT_EQ(s.OddsShop(), 0.03f);
    EXPECT_FLOAT_EQ(c.OddsElite(), -1.0f);
}

// Chapters past the end, like 7, and negative ones read entry 0. GetEliteMinRow is the exception:
// past its array it takes the minimum from the elite row range, so chapter 7 gives 4 where chapter
// 0 gives 8.
TEST(MapGenerationConfig, ChaptersPastTheArraysReadTheFirstEntry) {
    const MapGenerationConfig c;
    EXPECT_EQ(c.GetRowCount(7), 8);
    EXPECT_FLOAT_EQ(c.GetEliteRatio(7), 0.10f);
    EXPECT_EQ(*c.GetRouteWeights(7), *c.GetRouteWeights(0));
    EXPECT_EQ(c.GetEliteMinRow(7), 4);  // the elite row range's minimum
    EXPECT_EQ(c.GetEliteMinRow(0), 8);
    EXPECT_EQ(c.GetRowCount(-1), 8);
    EXPECT_EQ(c.GetProtectedRowCount(4), 3);
    // Both start at 1 to show that TryPickSeedPair sets them to 0 even when it returns false.
    int32_t a = 1, b = 1;
    EXPECT_FALSE(c.TryPickSeedPair(0, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

// A list given as empty is accepted and replaces the built-in one, unlike a list that is left out.
// The getters then log an error and give 0 or null, so a caller of GetRouteWeights has to expect
// null.
TEST(MapGenerationConfig, EmptyArraysLogAndGiveZero) {
    std::vector<std::string> errors;
    const auto c = MapGenerationConfig::FromJson(
        R"({"_rowCounts": [], "_eliteRatios": [], "_routeWeightsByChapter": [], "_protectedRowCounts": []})", errors);
    ASSERT_TRUE(c) << (errors.empty() ? "" : errors[0]);
    // Opened after the parse and before the getters, so each message is counted from the single
    // call made below.
    cb::log::LogCapture log;
    EXPECT_EQ(c->GetRowCount(0), 0);
    EXPECT_FLOAT_EQ(c->GetEliteRatio(2), 0.0f);
    EXPECT_EQ(c->GetRouteWeights(0), nullptr);
    EXPECT_EQ(c->GetProtectedRowCount(0), 0);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "[MapGenerationConfig] RowCounts is empty."), 1);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "[MapGenerationConfig] EliteRatios is empty."), 1);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "[MapGenerationConfig] RouteWeightsByChapter is empty."), 1);
    EXPECT_EQ(log.Count(cb::log::Level::Error, "[MapGenerationConfig] ProtectedRowCounts is empty."), 1);
}

// The shipped asset keeps the built-in values but for smaller mystery quotas: the sample
// campaign's generated chapters have 9 and 10 rows, where the built-in quotas (up to four mystery
// rooms per path) often ask for more rooms than the map has and leave the plan unplaced.
TEST(MapGenerationConfig, TheShippedAssetHoldsTheBuiltInValuesButSmallerMysteryQuotas) {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/config/MapGenerationConfig.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    const auto c = MapGenerationConfig::FromJson(text.str(), errors);
    ASSERT_TRUE(c) << (errors.empty() ? "" : errors[0]);
    // The expected settings go through the same parser and name only the members that differ, so
    // the other members on this side are the built-in values. A change of a built-in value that
    // the asset spells out must be made in the asset too.
    const auto expected = MapGenerationConfig::FromJson(R"({
        "_mysteryBasePerRoute": 1,
        "_routeTemplates": [
            {"Name": "Elite Route", "Priority": 10, "PreferredTypes": ["Elite"], "MysteryBias": 0},
            {"Name": "Shop Route", "Priority": 5, "PreferredTypes": ["Shop"], "MysteryBias": -1},
            {"Name": "Rest Route", "Priority": 5, "PreferredTypes": ["Rest"], "MysteryBias": -1},
            {"Name": "Risk", "Priority": 15, "PreferredTypes": ["Elite"], "MysteryBias": 1},
            {"Name": "Normal", "Priority": 1, "PreferredTypes": [], "MysteryBias": 0}]})",
                                                        errors);
    ASSERT_TRUE(expected) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(*c == *expected);
    // Makes sure the comparison above notices the smaller quotas; an equality that skipped them
    // would pass the line before but fail here.
    EXPECT_FALSE(*c == MapGenerationConfig{});
}

TEST(MapGenerationConfig, AuthorMistakesRefuseTheAssetWithTheirMember) {
    struct Case {
        const char* Json;
        const char* Says;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[1]", "must be a JSON object"},
        {R"({"_gridWidth": 10})", "\"_gridWidth\": 10 is outside 3 to 9"},
        {R"({"_gridWidth": 4.5})", "\"_gridWidth\": must be an integer"},
        {R"({"_pathCount": "5"})", "\"_pathCount\": must be an integer"},
        {R"({"_rowCounts": [8, 1]})", "\"_rowCounts\": 1 is outside 2 to 100"},
        {R"({"_rowCounts": [8, 100000]})", "\"_rowCounts\": 100000 is outside"},
        {R"({"_mysteryOddsElite": -2})", "\"_mysteryOddsElite\": a number outside"},
        {R"({"_midAnchorRoomType": "Dragon"})", "\"Dragon\" is no room type"},
        {R"({"_gridWidht": 5})", "\"_gridWidht\": unknown member"},
        {R"({"_routeTemplates": [{"Name": "X", "Prio": 1}]})", "unknown member \"Prio\""},
        {R"({"_typeRowRanges": [{"Type": "Elite", "MinRow": -1}]})", "-1 is outside"},
        {R"({"_routeWeightsByChapter": [{"Weights": [1, "x"]}]})", "\"_routeWeightsByChapter\": must be a number"},
        {R"({"_preventPathCrossing": 1})", "must be true or false"},
    };
    // For a mistaken asset FromJson gives no config and puts a message into errors. The first
    // message must start with the class name and contain the member or value at fault.
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(MapGenerationConfig::FromJson(c.Json, errors)) << c.Json;
        ASSERT_FALSE(errors.empty()) << c.Json;
        EXPECT_NE(errors[0].find(c.Says), std::string::npos) << c.Json << " -> " << errors[0];
        // Searching backwards from position 0 can only match at the very start, so this checks the
        // prefix.
        EXPECT_EQ(errors[0].rfind("[MapGenerationConfig] ", 0), 0u);
    }
    std::vector<std::string> errors;
    // Members that are present replace the built-in values one by one; the rest of the config is
    // untouched.
    const auto partial = MapGenerationConfig::FromJson(R"({"_gridWidth": 7, "_midAnchorFullRow": false})", errors);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->GridWidth(), 7);
    EXPECT_FALSE(partial->MidAnchorFullRow());
    EXPECT_EQ(partial->PathCount(), 5);  // absent members keep the built-in value
}

}  // namespace
}  // namespace cb::domain
