// Which events a room may get: the pools by room type and chapter (sorted, expand events
// outside the last chapter, gold events only in runs with gold), and the graph database: reading the asset, loading every listed graph,
// dropping stale definitions on reload, and the shipped list matching the shipped events, each
// of which is walked to its end against the recording view.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "domain/context/IEnemyField.h"
#include "domain/context/IIODatabaseService.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/MapNode.h"
#include "domain/graph/enemy/EnemyGraphRegistration.h"
#include "domain/graph/enemy/EnemyLookup.h"
#include "domain/graph/mystery/MysteryGraphDatabase.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/graph/mystery/MysteryModePool.h"
#include "domain/graph/mystery/MysteryRoomEvent.h"
#include "domain/graph/mystery/MysteryRoomSeed.h"
#include "platform/base/Log.h"
#include "tests/domain/graph/mystery/MysteryWalkFixture.h"
#include "tests/fixtures/DocumentFixture.h"
#include "support/SourceTree.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::domain {
namespace {

using Codes = std::vector<std::string>;

// Carries only a name and a room mode, no nodes, so it can be sorted into a pool but not played.
// Tests that play an event also serve its document as text through the battle.
std::shared_ptr<MysteryGraph> Event(const std::string& code, MysteryRoomMode mode) {
    auto graph = std::make_shared<MysteryGraph>();
    graph->Name = code;
    graph->Settings().RoomMode = mode;
    return graph;
}

// The list is out of order on purpose and holds "Altar" twice, a null entry and a nameless graph.
// The expected pools below follow from that: names come out sorted, the duplicate stays, and the
// null and nameless entries are left out without failing the others.
std::shared_ptr<const MysteryGraphDatabase> SampleDatabase() {
    return std::make_shared<const MysteryGraphDatabase>(std::vector<std::shared_ptr<MysteryGraph>>{
        Event("Tomb", MysteryRoomMode::Default), Event("Altar", MysteryRoomMode::Default), Event("Bridge", MysteryRoomMode::Expand),
        Event("Camp", MysteryRoomMode::Rest), Event("Chest", MysteryRoomMode::Treasure), Event("Duel", MysteryRoomMode::Exclusive),
        Event("Altar", MysteryRoomMode::Default), nullptr, Event("", MysteryRoomMode::Default)});
}

// An expected value of nullopt means that the room type has no event pool at all, which is not the
// same result as a pool with no codes in it.
struct PoolCase {
    MapRoomType room;
    bool allowExpand;
    std::optional<Codes> expected;
};

TEST(MysteryModePoolTest, EachRoomTypeDrawsItsModeSortedAndExpandOnlyWhenAllowed) {
    const auto database = SampleDatabase();
    const PoolCase cases[] = {
        {MapRoomType::Mystery, false, Codes{"Altar", "Altar", "Tomb"}},
        {MapRoomType::Mystery, true, Codes{"Altar", "Altar", "Bridge", "Tomb"}},
        {MapRoomType::Rest, true, Codes{"Camp"}},
        {MapRoomType::Treasure, false, Codes{"Chest"}},
        {MapRoomType::Elite, true, std::nullopt},
        {MapRoomType::Monster, true, std::nullopt},
        {MapRoomType::Shop, true, std::nullopt},
    };
    // The last argument says the run uses gold, so the gold filter takes nothing out and only room
    // type and expand permission decide the result.
    for (const PoolCase& c : cases)
        EXPECT_EQ(MysteryModePool::CandidatesFor(c.room, database.get(), c.allowExpand, true), c.expected) << ToString(c.room);
    // Mystery rooms do have a pool, so the nullopt here can come only from the null database.
    EXPECT_EQ(MysteryModePool::CandidatesFor(MapRoomType::Mystery, nullptr, true, true), std::nullopt);
    // The exclusive event is in no pool.
    for (MapRoomType room : {MapRoomType::Mystery, MapRoomType::Rest, MapRoomType::Treasure}) {
        // The pool is tested before it is searched, so a missing pool fails the check instead of
        // passing as one that merely lacks "Duel".
        const auto pool = MysteryModePool::CandidatesFor(room, database.get(), true, true);
        EXPECT_TRUE(pool && std::find(pool->begin(), pool->end(), "Duel") == pool->end());
    }
}

// Chapters are given as one comma-separated string: "A,B,C" makes a campaign of three chapters,
// and an empty string makes one with none.
cb::tables::CampaignRow CampaignOf(std::string codes) {
    cb::tables::CampaignRow row;
    row.CampaignCodeName = "Run";
    row.DungeonCodes = std::move(codes);
    return row;
}

TEST(MysteryModePoolTest, ExpandEventsAppearInEveryChapterButTheLast) {
    const Campaign three = Campaign::FromSpec(CampaignOf("A,B,C"), nullptr);
    // With three chapters the last index is 2, so only 0 and 1 allow expand events. Both -1 and 3
    // lie outside the campaign and must give false rather than be clamped to a neighbouring
    // chapter.
    const std::pair<int32_t, bool> cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& [index, expected] : cases) EXPECT_EQ(MysteryModePool::AllowExpand(&three, index), expected) << index;
    EXPECT_FALSE(MysteryModePool::AllowExpand(nullptr, 0));
    // A campaign without chapters has no chapter 0, so even the first index is refused.
    const Campaign none = Campaign::FromSpec(CampaignOf(""), nullptr);
    EXPECT_FALSE(MysteryModePool::AllowExpand(&none, 0));
}

// The map handler as the pools see it: it answers whether the run uses gold and hands out the
// session. Both fields are public so that a test can change them between two draws. The session is
// borrowed, so whoever sets it must keep it alive.
class GoldField final : public IEnemyField {
public:
    bool gold = true;
    ProceduralMapSession* session = nullptr;
    ProceduralMapSession* Session() const override { return session; }
    std::vector<Creature*> AliveEnemies() const override { return {}; }
    std::vector<Creature*> ReserveAliveEnemies() const override { return {}; }
    bool RunUsesGold() const override { return gold; }
};

class Configs final : public IIODatabaseService {
public:
    // The type is written out in full because the override below has the same name and hides the
    // type inside this class.
    std::shared_ptr<const ::cb::domain::MysteryGraphDatabase> database;
    std::shared_ptr<const ::cb::domain::MysteryGraphDatabase> MysteryGraphDatabase() const override { return database; }
};

// A battle that offers only the services event selection asks for. Each pointer is borrowed and
// starts as null, which lets a test take away one service at a time and see what is returned
// without it.
class PoolBattle final : public test::NullBattleContext {
public:
    GoldField* field = nullptr;
    Configs* configs = nullptr;
    test::Documents documents;
    IEnemyField* GameProceduralMapHandler() const override { return field; }
    IIODatabaseService* IODatabase() const override { return configs; }
    // The override is const, yet callers need a mutable service, and the documents are held by
    // value, hence the cast. The battles in these tests are not const objects, so changing the
    // documents through this pointer is well defined.
    IAddressableService* Addressable() const override { return const_cast<test::Documents*>(&documents); }
    ::cb::domain::DungeonRandom* random = nullptr;
    ::cb::domain::DungeonRandom* DungeonRandom() const override { return random; }
};

TEST(MysteryModePoolTest, ARoomNodeDrawsThePoolOfItsEffectiveTypeFromTheContextsDatabase) {
    Configs configs;
    configs.database = SampleDatabase();
    GoldField field;
    PoolBattle battle;
    battle.configs = &configs;
    battle.field = &field;
    const Campaign two = Campaign::FromSpec(CampaignOf("A,B"), nullptr);

    MapNode node(4, 1, 2);
    node.SetRoomType(MapRoomType::Mystery);
    // The same node is asked for both chapters of a two-chapter campaign. Index 0 is not the last,
    // so "Bridge" is in the pool; index 1 is the last, so it drops out.
    EXPECT_EQ(MysteryModePool::Candidates(&node, &two, 0, &battle), (Codes{"Altar", "Altar", "Bridge", "Tomb"}));
    EXPECT_EQ(MysteryModePool::Candidates(&node, &two, 1, &battle), (Codes{"Altar", "Altar", "Tomb"})) << "last chapter";
    // The resolved type takes precedence over the room type, which is still Mystery, so the pool
    // changes from the default events to "Chest" alone.
    node.SetResolvedType(MapRoomType::Treasure);  // the mystery roll made it a treasure room
    EXPECT_EQ(MysteryModePool::Candidates(&node, &two, 0, &battle), (Codes{"Chest"}));
    EXPECT_EQ(MysteryModePool::Candidates(nullptr, &two, 0, &battle), std::nullopt);

    // The map handler stays in place, so what is missing here is the configuration service alone.
    battle.configs = nullptr;
    EXPECT_EQ(MysteryModePool::Candidates(&node, &two, 0, &battle), std::nullopt) << "no configuration database";
    EXPECT_EQ(MysteryModePool::CandidatesFor(MapRoomType::Rest, &two, 0, nullptr), std::nullopt) << "no context";
}

TEST(MysteryGraphDatabaseTest, TheAssetIsAnOrderedListOfCodesOrRefusedWhole) {
    // Order and duplicates survive reading. Sorting happens later, when a pool is built, and not
    // in the asset's own list.
    EXPECT_EQ(MysteryGraphDatabase::ReadCodes(R"({"Graphs": ["B", "A", "B"]})").Value, (Codes{"B", "A", "B"}));
    // A missing list is accepted, while a misspelt member such as "Graph" is refused below, so a
    // typing error cannot pass for an empty list.
    EXPECT_TRUE(MysteryGraphDatabase::ReadCodes("{}").Ok());
    const std::pair<const char*, const char*> refused[] = {
        {"[", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {R"({"Graph": []})", "unknown member 'Graph'"},
        {R"({"Graphs": "A"})", "Graphs must be a list"},
        {R"({"Graphs": ["A", 3]})", "Graphs[1] must be a graph code"},
        {R"({"Graphs": ["A", ""]})", "Graphs[1] must be a graph code"},
    };
    // Each refusal must name its cause, and the index in the message counts from zero: in ["A", 3]
    // the bad entry is Graphs[1].
    for (const auto& [text, message] : refused) {
        const auto read = MysteryGraphDatabase::ReadCodes(text);
        EXPECT_FALSE(read.Ok()) << text;
        EXPECT_NE(read.Error.find(message), std::string::npos) << read.Error;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the prefix.
        EXPECT_EQ(read.Error.rfind("[MysteryGraphDatabase] ", 0), 0u) << read.Error;
    }
}

// Builds the smallest playable event: one dialogue node that is also the start, with the given
// line as its text key. The arguments are pasted into the JSON unescaped, so they must not contain
// quotes or backslashes.
std::string EventDoc(const std::string& name, const std::string& mode, const std::string& line) {
    return R"({"graph": "MysteryGraph", "name": ")" + name + R"(", "settings": {"RoomMode": ")" + mode +
           R"("}, "start": "a", "nodes": [{"id": "a", "$type": "MRDialogueNode", "TextKey": ")" + line + R"("}]})";
}

// Serves graphs from in-memory texts, keyed by asset path, and loads the database from them. The
// lookup cache is shared by the whole process, so it is cleared both before and after each test;
// otherwise a definition cached by one test could answer a lookup in the next.
class MysteryGraphDatabaseLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Node types must be registered before any document is read, since the reader finds them
        // by their "$type" name.
        RegisterMysteryGraphNodes(::cb::tables::BehaviorTypeRegistry::Shared());
        MysteryLookup::Clear();
    }
    void TearDown() override { MysteryLookup::Clear(); }
    // Expects the load to be finished as soon as the call returns, because the result is read
    // without waiting. The token defaults to one that is never cancelled.
    std::shared_ptr<const MysteryGraphDatabase> Load(platform::async::CancellationToken ct = {}) {
        auto loading = MysteryGraphDatabase::LoadAsync(&battle.documents, walktest::WalkRegistry(), ct);
        EXPECT_TRUE(loading.IsCompleted());
        return loading.Result();
    }
    // Goes through the lookup, cache included, so it shows what a player would see now and not
    // what the documents currently say. An empty result means either that no definition was found
    // or that its root is not a text node.
    std::string FirstLine(const std::string& code) {
        auto looking = MysteryLookup::MysteryAsync(code, &battle, {});
        EXPECT_TRUE(looking.IsCompleted());
        auto definition = looking.Result();
        auto* line = definition ? dynamic_cast<MRTextNode*>(definition->Root) : nullptr;
        return line ? line->TextKey : "";
    }
    PoolBattle battle;
};

TEST_F(MysteryGraphDatabaseLoadTest, EveryListedGraphLoadsInOrderAndWhatDoesNotReadIsLeftOutAndLogged) {
    // The capture has to exist before the load, since it is the load that writes the messages
    // counted below.
    log::LogCapture capture;
    battle.documents.texts["MysteryGraphDatabase"] = R"({"Graphs": ["Spring", "Ghost", "Broken", "Spring", "Camp"]})";
    battle.documents.texts["Common/Spring"] = EventDoc("Spring", "Default", "Hi");
    // The document calls itself "OtherName" but is listed as "Camp". The loaded graph must take
    // the listed code, because that is the key under which the event is looked up again.
    battle.documents.texts["Common/Camp"] = EventDoc("OtherName", "Rest", "Hi");
    // The asset exists but uses an unknown node type, so reading it fails. That is logged as an
    // error, whereas a listed code with no asset, like "Ghost", is only a warning.
    battle.documents.texts["Common/Broken"] = R"({"graph": "MysteryGraph", "name": "Broken", "nodes": [{"id": "a", "$type": "Nope"}]})";
    const auto database = Load();
    ASSERT_NE(database, nullptr);
    Codes names;
    for (const auto& graph : database->Graphs()) names.push_back(graph->Name);
    // Five codes are listed. "Ghost" has no asset and "Broken" does not read, which leaves three
    // entries in list order, with both mentions of "Spring" kept.
    EXPECT_EQ(names, (Codes{"Spring", "Spring", "Camp"})) << "named by the code they load by";
    // This compares pointers: both entries share one graph object. The count of asset requests
    // further down confirms that the text was fetched only once.
    EXPECT_EQ(database->Graphs()[0], database->Graphs()[1]) << "a code listed twice is read once";
    EXPECT_EQ(database->Graphs()[2]->Settings().RoomMode, MysteryRoomMode::Rest);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[MysteryGraphDatabase] 'Ghost' is listed but there is no graph at 'Common/Ghost'"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "[MysteryGraphDatabase] 'Broken' does not read"), 1);
    EXPECT_EQ(std::count(battle.documents.loads.begin(), battle.documents.loads.end(), "Common/Spring"), 1);
    EXPECT_EQ(MysteryModePool::CandidatesFor(MapRoomType::Mystery, database.get(), false, true), (Codes{"Spring", "Spring"}));
}

TEST_F(MysteryGraphDatabaseLoadTest, AMissingOrRefusedListOrACancellationGivesNone) {
    log::LogCapture capture;
    // No text has been served yet, so the list asset itself is missing.
    EXPECT_EQ(Load(), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "[MysteryGraphDatabase] no asset at 'MysteryGraphDatabase'"), 1);
    battle.documents.texts["MysteryGraphDatabase"] = R"({"Graphs": [1]})";
    EXPECT_EQ(Load(), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "Graphs[0] must be a graph code"), 1);
    // The list is now valid, though empty, so the null result below can come only from the
    // cancelled token and not from a refused asset.
    battle.documents.texts["MysteryGraphDatabase"] = R"({"Graphs": []})";
    platform::async::CancellationTokenSource source;
    source.Cancel();
    EXPECT_EQ(Load(source.Token()), nullptr);
    // Without an asset service the load also ends in null rather than in a fault.
    EXPECT_EQ(MysteryGraphDatabase::LoadAsync(nullptr, walktest::WalkRegistry(), {}).Result(), nullptr);
}

TEST_F(MysteryGraphDatabaseLoadTest, ReloadingTheGraphsDropsCachedDefinitionsSoTheNewGraphPlays) {
    // The fixture registers only the mystery nodes, and this test reads an enemy graph as well.
    RegisterEnemyGraphNodes(::cb::tables::BehaviorTypeRegistry::Shared());
    battle.documents.texts["MysteryGraphDatabase"] = R"({"Graphs": ["Spring"]})";
    battle.documents.texts["Common/Spring"] = EventDoc("Spring", "Default", "Old");
    battle.documents.texts["Common/Slime"] =
        R"({"graph": "EnemyGraph", "name": "Slime", "start": "a", "nodes": [{"id": "a", "$type": "AttackNode", "out": ["a"]}]})";
    ASSERT_NE(Load(), nullptr);
    // This lookup matters beyond its check: it puts the old definition into the cache. Without it
    // the later check for "New" would pass even if reloading dropped nothing.
    EXPECT_EQ(FirstLine("Spring"), "Old");
    ASSERT_NE(EnemyLookup::EnemyAsync("Slime", &battle, {}).Result(), nullptr);
    EXPECT_EQ(EnemyLookup::CachedCount(), 1u);

    battle.documents.texts["Common/Spring"] = EventDoc("Spring", "Default", "New");
    EXPECT_EQ(FirstLine("Spring"), "Old") << "cached until the graphs reload";
    // Loading the database again is what empties the caches; changing the document alone does not,
    // as the check above shows.
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(FirstLine("Spring"), "New");
    EXPECT_EQ(EnemyLookup::CachedCount(), 0u) << "enemy definitions are read again too";
}

std::string EventDoc(const std::string& name, const std::string& mode, const std::string& line);

TEST_F(MysteryGraphDatabaseLoadTest, ARunWithoutGoldDrawsNoEventThatGrantsCostsOrLeadsToGold) {
    // Takes the node's remaining JSON members as raw text, so each event can consist of one
    // effect. No settings are written, and such events land in the pool of mystery rooms, as the
    // default mode does.
    const auto eventWith = [](const std::string& name, const std::string& node) {
        return R"({"graph": "MysteryGraph", "name": ")" + name + R"(", "start": "a", "nodes": [{"id": "a", )" + node + "}]}";
    };
    battle.documents.texts["MysteryGraphDatabase"] = R"({"Graphs": ["Rich", "Toll", "Gem", "Guide", "Plain"]})";
    battle.documents.texts["Common/Rich"] = eventWith("Rich", R"("$type": "MREffCurrencyNode", "CurrencyCode": "Gold", "Amount": 5)");
    battle.documents.texts["Common/Toll"] = eventWith("Toll", R"("$type": "MREffCurrencyCostNode", "CurrencyCode": "Gold", "Amount": 5)");
    battle.documents.texts["Common/Gem"] = eventWith("Gem", R"("$type": "MREffCurrencyNode", "CurrencyCode": "Gem", "Amount": 5)");
    // This event has no gold node of its own. It must still drop out of runs without gold because
    // its follow-up room is "Rich", which grants gold, so the filter has to look through the link.
    battle.documents.texts["Common/Guide"] = eventWith("Guide", R"("$type": "MREffSetMysteryRoomNode", "FollowUpRoom": "Rich")");
    battle.documents.texts["Common/Plain"] = EventDoc("Plain", "Default", "Hi");
    Configs configs;
    configs.database = Load();
    ASSERT_NE(configs.database, nullptr);
    // Makes sure all five graphs were read. Otherwise an event that failed to load would look like
    // one the gold filter had removed.
    ASSERT_EQ(configs.database->Graphs().size(), 5u);
    EXPECT_EQ(MysteryModePool::CandidatesFor(MapRoomType::Mystery, configs.database.get(), false, true),
              (Codes{"Gem", "Guide", "Plain", "Rich", "Toll"}));
    // "Rich" grants gold, "Toll" costs it and "Guide" leads to it, so all three go. "Gem" uses the
    // same node type as "Rich" with another currency and stays: the currency code decides, not the
    // kind of node.
    EXPECT_EQ(MysteryModePool::CandidatesFor(MapRoomType::Mystery, configs.database.get(), false, false), (Codes{"Gem", "Plain"}));
    // Through the run: the map walker says whether the run uses gold.
    GoldField field;
    field.gold = false;
    battle.configs = &configs;
    battle.field = &field;
    MapNode node(1, 0, 1);
    node.SetRoomType(MapRoomType::Mystery);
    // The null campaign means expand events are not allowed, which changes nothing here since all
    // five events are in the default mode.
    EXPECT_EQ(MysteryModePool::Candidates(&node, nullptr, 0, &battle), (Codes{"Gem", "Plain"}));
    field.gold = true;
    EXPECT_EQ(MysteryModePool::Candidates(&node, nullptr, 0, &battle)->size(), 5u);
}

// A chapter map of a start room and rooms 1.. of the given types, with a session over it, and
// the events' graphs served by the battle's asset service.
class MysteryRoomEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMysteryGraphNodes(::cb::tables::BehaviorTypeRegistry::Shared());
        MysteryLookup::Clear();
        auto map = std::make_unique<DungeonMap>(5, 99);
        map->AddNode(std::make_unique<MapNode>(0, 0, 0)).SetRoomType(MapRoomType::Start);
        // All twenty rooms start as mystery rooms, and then the last two are retyped. This leaves
        // nodes 1 to 18 for mystery draws, 19 as the rest room and 20 as a room without events.
        for (int32_t id = 1; id <= 20; ++id) map->AddNode(std::make_unique<MapNode>(id, 0, id)).SetRoomType(MapRoomType::Mystery);
        map->GetNode(19)->SetRoomType(MapRoomType::Rest);
        map->GetNode(20)->SetRoomType(MapRoomType::Elite);
        // The session takes over the map, so the nodes must be set up before this line. Later
        // changes go through the session's map.
        session = std::make_unique<ProceduralMapSession>(std::move(map), 0, std::make_shared<MysteryOddsState>());
        // The database supplies only names and modes for drawing, and the texts below supply what
        // is loaded once a code is chosen. "Duel" has a text but is not in the database, so a room
        // can get it only through authored codes.
        configs.database = std::make_shared<const MysteryGraphDatabase>(std::vector<std::shared_ptr<MysteryGraph>>{
            Event("Altar", MysteryRoomMode::Default), Event("Tomb", MysteryRoomMode::Default), Event("Camp", MysteryRoomMode::Rest)});
        for (const char* code : {"Altar", "Tomb", "Camp", "Duel"}) battle.documents.texts[std::string("Common/") + code] = EventDoc(code, "Default", code);
        battle.configs = &configs;
        battle.field = &field;
        // A borrowed pointer: the fixture keeps ownership of the session, and the handler must not
        // outlive it.
        field.session = session.get();
    }
    void TearDown() override { MysteryLookup::Clear(); }
    // Resolves the room's event as on entering it and returns its code, or an empty string when
    // there is none. It passes no campaign and does not mark the node as visited, so the session's
    // visit count stays as it was.
    std::string Enter(int32_t nodeId) {
        auto resolving = MysteryRoomEvent::ResolveAsync(session->Map()->GetNode(nodeId), session.get(), nullptr, 0, &battle, {});
        EXPECT_TRUE(resolving.IsCompleted());
        auto definition = resolving.Result();
        return definition ? definition->CodeName : "";
    }
    std::unique_ptr<ProceduralMapSession> session;
    Configs configs;
    GoldField field;
    PoolBattle battle;
};

TEST_F(MysteryRoomEventTest, ADrawnEventIsPinnedRememberedAndShownAgainOnARevisit) {
    const std::string first = Enter(1);
    // The draw is random, so either default event is acceptable. What matters is that the pin and
    // the remembered code agree with whatever was drawn.
    ASSERT_TRUE(first == "Altar" || first == "Tomb") << first;
    EXPECT_EQ(session->GetPinnedMysteryCodeName(1), first);
    EXPECT_EQ(session->LastMysteryCode(), first);
    // The served documents do not set EnterOnce, so nothing may be recorded as used up.
    EXPECT_TRUE(session->CreatedEnterOnceCodes().empty());
    configs.database = nullptr;  // the pin alone brings it back
    EXPECT_EQ(Enter(1), first);
    // Node 2 was never entered and has no pin, so unlike node 1 it depends on the database.
    EXPECT_EQ(Enter(2), "") << "nothing to draw without a database";
}

TEST_F(MysteryRoomEventTest, ThePreviousMysteryRoomsEventIsNotDrawnNextAndRestRoomsDrawTheirOwn) {
    log::LogCapture capture;
    std::string previous = Enter(1);
    // There are just two default events, so leaving out the previous one forces strict
    // alternation: after "Altar" comes "Tomb", then "Altar" again, through all seventeen further
    // rooms.
    for (int32_t node = 2; node <= 18; ++node) {
        const std::string drawn = Enter(node);
        EXPECT_NE(drawn, previous) << "node " << node;
        previous = drawn;
    }
    // "Camp" comes from the rest pool even though its served document says Default: the mode in
    // the database decides the pool, not the text loaded afterwards.
    EXPECT_EQ(Enter(19), "Camp");
    EXPECT_EQ(session->LastMysteryCode(), previous) << "a rest room is no mystery room";
    EXPECT_EQ(Enter(20), "") << "an elite room has no event";
}

TEST_F(MysteryRoomEventTest, AuthoredCodesAreTheSourceEnterOnceEventsComeOnceAndTheExclusionIsThePoolsOnly) {
    // Replaces the fixture's plain "Duel" text with one that sets EnterOnce, before any lookup has
    // cached the plain version.
    battle.documents.texts["Common/Duel"] =
        R"({"graph": "MysteryGraph", "name": "Duel", "settings": {"EnterOnce": true}, "start": "a", "nodes": [{"id": "a", "$type": "MRDialogueNode", "TextKey": "x"}]})";
    session->Map()->GetNode(1)->RoomCodes = {"Duel"};
    session->Map()->GetNode(2)->RoomCodes = {"Duel"};
    EXPECT_EQ(Enter(1), "Duel");
    EXPECT_EQ(session->CreatedEnterOnceCodes(), (Codes{"Duel"}));
    // The room's only authored code is used up, and the room then stays empty instead of falling
    // back to the pool.
    EXPECT_EQ(Enter(2), "") << "created once already";
    // Authored codes ignore the previous room's event.
    int32_t altars = 0;
    for (int32_t node = 3; node <= 14; ++node) {
        session->Map()->GetNode(node)->RoomCodes = {"Altar", "Tomb"};
        // Set again before each entry because the previous Enter may have remembered "Tomb". If
        // the exclusion applied to authored codes, "Altar" could not appear in any of these twelve
        // rooms, so a single hit is enough.
        session->SetLastMysteryCode("Altar");
        altars += Enter(node) == "Altar";
    }
    EXPECT_GT(altars, 0);
}

TEST_F(MysteryRoomEventTest, AnEventThatDoesNotLoadIsNotPinned) {
    log::LogCapture capture;
    // "Ghost" has no served text, so the code is chosen but its definition cannot be loaded. Pin
    // and memory may be written only after a successful load, or the room would be tied to an
    // event that cannot be shown.
    session->Map()->GetNode(1)->RoomCodes = {"Ghost"};
    EXPECT_EQ(Enter(1), "");
    EXPECT_FALSE(session->IsMysteryPinned(1));
    EXPECT_FALSE(session->LastMysteryCode().has_value());
}

TEST_F(MysteryRoomEventTest, TheRoomSeedMixesVisitsMasterSeedAndEventCode) {
    ::cb::domain::DungeonRandom random(12345);
    battle.random = &random;
    // Visits nodes 0, 1 and 2 in turn, adding each connection before the step that uses it. That
    // gives the visit count of 3 found in the expected seed below.
    for (int32_t node = 0; node <= 2; ++node) {
        if (node > 0) session->Map()->GetNode(node - 1)->AddConnection(node);
        ASSERT_TRUE(session->VisitNode(node));
    }
    MysteryDefinition fountain;
    fountain.CodeName = "Fountain";
    // Golden value of the seed formula (FNV-1a of "Fountain"), as pinned for MysteryRoomSeed.
    EXPECT_EQ(MysteryRoomEvent::RoomSeed(&battle, &fountain), -546891419);
    MysteryDefinition noCode;
    // An empty code name contributes nothing to the mix, so only visits and master seed remain: 3
    // * 7919 is 23757, and 23757 ^ 12345 is 27892.
    EXPECT_EQ(MysteryRoomEvent::RoomSeed(&battle, &noCode), (3 * 7919) ^ 12345);
    // Without a battle both the visit count and the master seed fall back to 0, and the event code
    // still counts.
    EXPECT_EQ(MysteryRoomEvent::RoomSeed(nullptr, &fountain), MysteryRoomSeed::Compute(0, 0, "Fountain"));
    // Without a map handler there is no session to count visits, but the random source is still
    // there, so only the first input becomes 0.
    battle.field = nullptr;
    EXPECT_EQ(MysteryRoomEvent::RoomSeed(&battle, &fountain), MysteryRoomSeed::Compute(0, 12345, "Fountain"));
}

// The shipped mystery events: content/Common/*.json of kind MysteryGraph.
std::vector<std::filesystem::path> ShippedEvents() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(cb::testsupport::SourceDir() + "/content/Common")) {
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        // The kind is recognised by exact text, including the single space after the colon, so a
        // shipped event has to keep that spacing to be found here.
        if (text.str().find(R"("graph": "MysteryGraph")") != std::string::npos) files.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting makes the walk below visit the events in the same
    // order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// A file that cannot be opened gives an empty string, not an error, so callers have to check what
// they make of the text.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShippedMysteryEventsTest, TheShippedListNamesEveryShippedEventOnce) {
    const auto codes = MysteryGraphDatabase::ReadCodes(ReadText(cb::testsupport::SourceDir() + "/content/config/MysteryGraphDatabase.json"));
    ASSERT_TRUE(codes.Ok()) << codes.Error;
    std::set<std::string> shipped;
    for (const auto& file : ShippedEvents()) shipped.insert(file.stem().string());
    // Without this check an empty list and a folder with no events would count as a match.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(std::set<std::string>(codes.Value.begin(), codes.Value.end()), shipped);
    // The set comparison hides duplicates: a list of A, A, B equals the files A and B as a set,
    // but 3 entries against 2 files fails here.
    EXPECT_EQ(codes.Value.size(), shipped.size()) << "no event listed twice";
}

TEST(ShippedMysteryEventsTest, EveryShippedEventWalksToItsEndWhicheverOptionIsChosen) {
    RegisterMysteryGraphNodes(::cb::tables::BehaviorTypeRegistry::Shared());
    for (const auto& file : ShippedEvents()) {
        const std::string code = file.stem().string();
        std::vector<std::string> errors;
        auto definition = MysteryLookup::FromDocument(ReadText(file), code, ::cb::tables::BehaviorTypeRegistry::Shared(), errors);
        ASSERT_NE(definition, nullptr) << code << ": " << (errors.empty() ? "" : errors.front());
        // The k-th active option first, then the next one at each further offer (so an effect
        // that backs out without a run does not hold the walk, and every event's way out is
        // reached); gray options are never chosen, as the panel does not let them be.
        for (int32_t k = 0; k < static_cast<int32_t>(MRChoiceNode::MAX_OPTIONS); ++k) {
            walktest::RecordingMysteryView view;
            int32_t offered = 0;
            // The counter is captured by reference so that it advances from offer to offer. It
            // lives in the same loop pass as the view, and the walk is expected to finish within
            // that pass.
            view.Chooser = [k, &offered](const std::vector<MROption>& options) {
                std::vector<int32_t> active;
                for (size_t i = 0; i < options.size(); ++i)
                    if (options[i].State == MROptionState::Active) active.push_back(static_cast<int32_t>(i));
                // Returning early also keeps the remainder below from dividing by zero.
                if (active.empty()) return -1;
                // The result is an index into the full option list, not into the active ones. With
                // options 0, 2 and 3 active and k = 1, the first offer picks 2, the second 3, and
                // the third wraps round to 0.
                return active[static_cast<size_t>(k + offered++) % active.size()];
            };
            auto walking = MysteryWalker::RunAsync(definition, &view, 1000 + k, nullptr, {});
            ASSERT_TRUE(walking.IsCompleted()) << code << " option " << k;
            ASSERT_FALSE(walking.IsFaulted()) << code << " option " << k;
            EXPECT_EQ(view.Ends, 1) << code;
            EXPECT_FALSE(view.Offers.empty()) << code << " offers a choice";
            for (const auto& offer : view.Offers) {
                EXPECT_LE(offer.size(), MRChoiceNode::MAX_OPTIONS) << code;
                for (const MROption& option : offer) {
                    // Gray options may be offered, but hidden ones must be filtered out before the
                    // view sees them.
                    EXPECT_NE(option.State, MROptionState::Hidden) << code;
                    EXPECT_NE(option.HeadNode, nullptr) << code;
                    EXPECT_FALSE(option.Script.empty()) << code << ": an option without a title";
                }
            }
            // Staying below the step limit shows that the event came to its own end and was not
            // cut off in a loop.
            EXPECT_LT(view.Events.size(), static_cast<size_t>(MysteryWalker::MAX_STEPS)) << code << " should end by itself";
        }
    }
}

}  // namespace
}  // namespace cb::domain
