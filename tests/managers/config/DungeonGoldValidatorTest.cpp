// The gold authoring check's rules over a table lookup of small authored campaigns, room rewards
// and scripted chapter maps, and a database of small mystery events.

#include "managers/config/DungeonGoldValidator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/DeterministicMapRow.h"
#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/graph/mystery/DungeonGold.h"
#include "domain/graph/mystery/MysteryGraphDatabase.h"
#include "domain/relic/reward/RewardBehaviorRegistration.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/fixtures/GoldEvents.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::managers {
namespace {

using Sheet = domain::SpecMapRoomType;
using Strings = std::vector<std::string>;
using domain::testing::GoldEvents;

// ---- scripted chapters -----------------------------------------------------------------------

struct GoldRoom {
    Sheet type;
    int32_t nodeId;
    // Codes of booty rows; a code without a row is allowed, and one is used below on purpose.
    Strings booties = {};
    // Codes of mystery events. They reach only rooms that are special room nodes; on other rooms
    // they are dropped.
    Strings roomCodes = {};
};

// A chain of the rooms, Start first; the converter keeps authored ids.
std::shared_ptr<domain::DungeonMapGraph> GoldChapter(const std::vector<GoldRoom>& rooms) {
    auto graph = std::make_shared<domain::DungeonMapGraph>();
    graph->SetDungeonSettings(std::make_unique<domain::DungeonGraphSettings>());
    domain::RoomNode* last = nullptr;
    for (const auto& r : rooms) {
        domain::RoomNode& room = graph->Add(domain::RoomNode::Create(r.type));
        // Set by hand because the validator's reports quote this id.
        room.NodeId = r.nodeId;
        for (const auto& code : r.booties) room.Booties.emplace_back(code, 0);
        // Only special rooms have event codes, hence the cast. Rest rooms are among them, as the
        // event reported for node 7 shows.
        if (auto* special = dynamic_cast<domain::SpecialRoomNode*>(&room)) special->RoomCodes = r.roomCodes;
        if (last) last->AddOutput(&room);
        last = &room;
    }
    return graph;
}

// Campaigns, room rewards and chapters: "Shop*" chapters hold a shop, "Gen*" codes have no map.
class GoldLookup : public ::testing::Test {
protected:
    void SetUp() override {
        // The booty rows below name their behaviours by type, so the types have to be in the
        // shared registry before the rows are read.
        domain::RegisterRewardBehaviors(tables::BehaviorTypeRegistry::Shared());
        tables::SpecRowSet rows;
        // Only GoldBag grants gold. GemBag has the same behaviour with another currency, and Pick
        // grants no currency at all, so neither a booty as such nor a currency as such may be
        // reported.
        rows.Booty = {tables::testing::MakeBooty(1, "GoldBag", R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":5,"maxValue":9}])"),
                      tables::testing::MakeBooty(2, "GemBag", R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gem","minValue":5,"maxValue":9}])"),
                      tables::testing::MakeBooty(3, "Pick", R"([{"$type":"BootyBehaviorCardSelect","count":1}])")};
        // A campaign lists its chapters separated by commas. The first has a space after the comma
        // and must still match the primed codes, so the parts are trimmed.
        rows.Campaign = {tables::testing::MakeCampaign(1, "NoShopRun", 1, "NoShopA, NoShopB"),
                         tables::testing::MakeCampaign(2, "ShopRun", 2, "GoldOnly,ShopC"),
                         tables::testing::MakeCampaign(3, "GenRun", 3, "GoldOnly2,GenX"),
                         tables::testing::MakeCampaign(4, "HalfRun", 4, "HalfA,HalfB")};
        lookup.Build(tables::testing::TablesOf(rows));
        // Of these rooms, node 2 yields only GoldBag, with Missing passed over as it has no row,
        // and node 3 only ToGold. Node 4 gives gems and yields nothing.
        const std::vector<GoldRoom> goldRooms{{Sheet::Start, 1},
                                          {Sheet::Monster, 2, {"Pick", "GoldBag", "Missing"}},
                                          {Sheet::Mystery, 3, {}, {"Plain", "ToGold"}},
                                          {Sheet::Boss, 4, {"GemBag"}}};
        // GenX gets no graph here, which is what makes it a generated chapter for the checks.
        lookup.PrimeGraphs(tables::testing::Graphs({
            {"NoShopA", GoldChapter(goldRooms)},
            {"NoShopB", GoldChapter({{Sheet::Start, 1}, {Sheet::Rest, 7, {"GoldBag"}, {"GoldCost", "LoopA"}}, {Sheet::Boss, 8}})},
            {"GoldOnly", GoldChapter(goldRooms)},
            {"GoldOnly2", GoldChapter(goldRooms)},
            {"ShopC", GoldChapter({{Sheet::Start, 1}, {Sheet::Shop, 2}, {Sheet::Boss, 3}})},
            {"HalfA", GoldChapter(goldRooms)},
            {"HalfB", GoldChapter({{Sheet::Start, 1}, {Sheet::Boss, 2}})},
            {"Quiet", GoldChapter({{Sheet::Start, 1}, {Sheet::Mystery, 2, {"Pick"}, {"Plain", "LoopA"}}, {Sheet::Boss, 3}})},
        }));
    }

    catalog::SpecLookup lookup;
    domain::MysteryGraphDatabase events = GoldEvents();
};

TEST_F(GoldLookup, ARunUsesGoldUnlessEveryChapterIsAScriptedMapWithoutAShop) {
    struct Case {
        Strings codes;
        bool usesGold;
    };
    // The answer is false only if every code has a map and none of the maps holds a shop. Anything
    // unknown counts as a possible place to spend gold, including a run without chapters.
    const Case cases[] = {
        {{"NoShopA"}, false},
        {{"NoShopA", "NoShopB"}, false},
        {{"NoShopA", "ShopC"}, true},   // one shop anywhere in the run
        {{"GenX"}, true},               // a generated chapter
        {{"NoShopA", "GenX"}, true},
        {{"NoShopA", ""}, true},
        {{}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DungeonGoldValidator::RunUsesGold(&lookup, c.codes), c.usesGold) << ::testing::PrintToString(c.codes);
    const Strings one{"NoShopA"};
    // Without a lookup nothing can be ruled out, so gold counts as used.
    EXPECT_TRUE(DungeonGoldValidator::RunUsesGold(nullptr, one));

    // HasShop alone says false for a missing map, so a caller has to handle a missing map itself,
    // as RunUsesGold does for GenX.
    EXPECT_FALSE(domain::DungeonGold::HasShop(nullptr));
    EXPECT_FALSE(domain::DungeonGold::HasShop(lookup.DeterministicMapsForScenario("NoShopB").get()));
    EXPECT_TRUE(domain::DungeonGold::HasShop(lookup.DeterministicMapsForScenario("ShopC").get()));
}

TEST_F(GoldLookup, ACampaignWithNowhereToSpendGoldIsReportedOnceWithEveryGoldSource) {
    // These are all the chapters of NoShopRun, so they are checked together and reported under the
    // campaign's name.
    const Strings primed{"NoShopA", "NoShopB"};
    log::LogCapture capture;
    const auto first = DungeonGoldValidator::Validate(&lookup, &events, primed);
    // One report covers the whole campaign. Sources follow the order of chapters and nodes, with a
    // room's booties before its events, as node 7 shows. The event LoopA in that same room is not
    // a gold source and is not listed.
    const std::string expected =
        "[DungeonGold] 'NoShopRun'에 상점 방이 없는데 Gold 획득처가 저작돼 있다 — 쓸 곳 없는 Gold:\n"
        " - NoShopA 노드 2 전리품 'GoldBag'\n"
        " - NoShopA 노드 3 ?방 'ToGold'\n"
        " - NoShopB 노드 7 전리품 'GoldBag'\n"
        " - NoShopB 노드 7 ?방 'GoldCost'";
    EXPECT_EQ(first, Strings{expected});
    EXPECT_EQ(capture.Count(log::Level::Error), 1);
    EXPECT_TRUE(capture.Contains(expected));

    // Primed again (another load of the campaign's graphs): already reported.
    EXPECT_TRUE(DungeonGoldValidator::Validate(&lookup, &events, primed).empty());
    EXPECT_EQ(capture.Count(log::Level::Error), 1);
}

TEST_F(GoldLookup, EachPrimedCodeOutsideAWholeCampaignIsCheckedAsItsOwnScope) {
    struct Case {
        Strings primed;
        Strings scopes;  // the reported scopes, in order
    };
    // Since reported scopes are remembered, each case uses chapters that no other case uses;
    // GoldOnly and GoldOnly2 have the same rooms under two codes for that reason.
    const Case cases[] = {
        // A shop in another chapter of the campaign: its gold can be spent.
        {{"GoldOnly", "ShopC"}, {}},
        // A generated chapter may hold shops.
        {{"GoldOnly2", "GenX"}, {}},
        // Only half of a campaign primed: its chapters are runs of their own.
        {{"HalfA"}, {"HalfA"}},
        // Nothing that grants gold.
        {{"Quiet"}, {}},
    };
    for (const auto& c : cases) {
        Strings scopes;
        for (const auto& report : DungeonGoldValidator::Validate(&lookup, &events, c.primed)) {
            // The scope is the text between the first two single quotes. In a report starting with
            // [DungeonGold] 'NoShopRun' the first quote is at 14 and the second at 24, so 24 - 14
            // - 1 = 9 characters are taken.
            const auto open = report.find('\'');
            scopes.push_back(report.substr(open + 1, report.find('\'', open + 1) - open - 1));
        }
        // HalfA is reported under its own code and not as HalfRun, because HalfB was not primed
        // with it.
        EXPECT_EQ(scopes, c.scopes) << ::testing::PrintToString(c.primed);
    }
    const Strings any{"HalfB"};
    // Without a lookup there are no maps to search, so the result is empty and no error is raised.
    EXPECT_TRUE(DungeonGoldValidator::Validate(nullptr, &events, any).empty());
    // Without a database no event touches gold; booties still do.
    EXPECT_EQ(DungeonGoldValidator::Findings(&lookup, nullptr, Strings{"NoShopB"}), Strings{"NoShopB 노드 7 전리품 'GoldBag'"});
}

}  // namespace
}  // namespace cb::managers
