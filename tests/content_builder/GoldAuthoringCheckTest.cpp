// The content build's gold check over small authored content: a campaign, room rewards, a
// chapter map graph and two mystery events written to a temporary content folder.

#include "GoldAuthoringCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "domain/dungeon/DungeonMapGraph.h"
#include "domain/dungeon/DungeonMapGraphLoader.h"
#include "support/Corpus.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecRowSet.h"
#include "tests/fixtures/LookupFixture.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

// A chapter: start, a battle with the booties, a mystery room with the room codes, then a shop
// (when asked) and the boss.
std::string Chapter(const std::string& name, const std::string& booties, const std::string& roomCodes, bool shop) {
    std::string nodes =
        R"({"id": "start", "$type": "StartRoomNode", "NodeId": 1, "out": ["fight"]},)"
        R"({"id": "fight", "$type": "MonsterRoomNode", "NodeId": 2, "Waves": [{"Enemies": [{"EnemyCode": "Slime"}]}], "Booties": [)" +
        booties + R"(], "out": ["omen"]},)" R"({"id": "omen", "$type": "MysteryRoomNode", "NodeId": 3, "RoomCodes": [)" + roomCodes +
        R"(], "out": [")" + (shop ? "shop" : "boss") + R"("]},)";
    if (shop) nodes += R"({"id": "shop", "$type": "ShopRoomNode", "NodeId": 4, "out": ["boss"]},)";
    nodes += R"({"id": "boss", "$type": "BossRoomNode", "NodeId": 5, "Waves": [{"Enemies": [{"EnemyCode": "Orc"}]}]})";
    return R"({"graph": "DungeonMapGraph", "name": ")" + name + R"(", "settings": {"DisplayNameKey": "Dungeon.)" + name +
           R"("}, "start": "start", "nodes": [)" + nodes + "]}";
}

const tables::BehaviorTypeRegistry& Rooms() {
    static tables::BehaviorTypeRegistry registry;
    static const bool registered = domain::RegisterDungeonMapGraphNodes(registry);
    (void)registered;
    return registry;
}

class GoldCheck : public ::testing::Test {
protected:
    void SetUp() override {
        rows.Booty = {tables::testing::MakeBooty(1, "GoldBag", R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":5,"maxValue":9}])"),
                      tables::testing::MakeBooty(2, "Pick", R"([{"$type":"BootyBehaviorCardSelect","count":1}])")};
        rows.Campaign = {tables::testing::MakeCampaign(1, "Tale", 1, "TaleA")};
        // "Omen" sets "Hoard" as a follow-up, and "Hoard" grants gold.
        testsupport::WriteFileText(Dir() / "Common" / "Omen.json",
              R"({"graph": "MysteryGraph", "name": "Omen", "start": "e", "nodes": [{"id": "e", "$type": "MREffSetMysteryRoomNode", "FollowUpRoom": "Hoard"}]})");
        testsupport::WriteFileText(Dir() / "Common" / "Hoard.json",
              R"({"graph": "MysteryGraph", "name": "Hoard", "start": "e", "nodes": [{"id": "e", "$type": "MREffCurrencyNode", "CurrencyCode": "Gold", "Amount": 30}]})");
        testsupport::WriteFileText(Dir() / "Common" / "Quiet.json",
              R"({"graph": "MysteryGraph", "name": "Quiet", "start": "e", "nodes": [{"id": "e", "$type": "MREffHealNode", "HealPercent": 10}]})");
        Database(R"({"Graphs": ["Omen", "Hoard", "Quiet"]})");
    }
    fs::path Dir() const { return dir.Path(); }
    void Database(const std::string& text) { testsupport::WriteFileText(Dir() / "config" / "MysteryGraphDatabase.json", text); }

    testsupport::TempDir dir;
    tables::SpecRowSet rows;
};

std::string Header(const std::string& scope) {
    return "[DungeonGold] '" + scope + "'에 상점 방이 없는데 Gold 획득처가 저작돼 있다 — 쓸 곳 없는 Gold:\n - ";
}

TEST_F(GoldCheck, GoldWithNowhereToSpendItIsAMistakeNamingItsSource) {
    struct Case {
        const char* what;
        std::string booties, roomCodes;
        bool shop;
        std::string message;  // empty: no mistake
    };
    const Case cases[] = {
        {"a gold booty", R"({"Code": "GoldBag"}, {"Code": "Pick"})", R"("Quiet")", false, Header("Tale") + "TaleA 노드 2 전리품 'GoldBag'"},
        {"a follow-up that grants gold", R"({"Code": "Pick"})", R"("Quiet", "Omen")", false, Header("Tale") + "TaleA 노드 3 ?방 'Omen'"},
        {"both", R"({"Code": "GoldBag"})", R"("Hoard")", false,
         Header("Tale") + "TaleA 노드 2 전리품 'GoldBag'\n - TaleA 노드 3 ?방 'Hoard'"},
        {"a shop to spend it in", R"({"Code": "GoldBag"})", R"("Omen")", true, ""},
        {"no gold at all", R"({"Code": "Pick"})", R"("Quiet")", false, ""},
    };
    for (const auto& c : cases) {
        const std::string chapter = Chapter("TaleA", c.booties, c.roomCodes, c.shop);
        // The chapter reads as a map graph: an answer of "no mistake" is about its gold.
        std::vector<std::string> readErrors;
        ASSERT_NE(domain::DungeonMapGraphLoader::FromDocument(chapter, "TaleA", Rooms(), readErrors), nullptr) << c.what;
        EXPECT_TRUE(readErrors.empty()) << c.what << ": " << ::testing::PrintToString(readErrors);
        testsupport::WriteFileText(Dir() / "Maps" / "TaleA.json", chapter);
        const auto errors = GoldAuthoringCheck::Check(rows, Dir());
        if (c.message.empty()) {
            EXPECT_TRUE(errors.empty()) << c.what << ": " << (errors.empty() ? "" : errors[0].ToString());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].File, (Dir() / "tables" / "Campaign.json").string()) << c.what;
        EXPECT_EQ(errors[0].Message, c.message) << c.what;
    }
}

TEST_F(GoldCheck, ADungeonOutsideEveryCampaignIsNamedByItsMapFile) {
    testsupport::WriteFileText(Dir() / "Maps" / "TaleA.json", Chapter("TaleA", R"({"Code": "Pick"})", R"("Quiet")", true));
    testsupport::WriteFileText(Dir() / "Maps" / "Lone.json", Chapter("Lone", R"({"Code": "Pick"})", R"("Omen")", false));
    const auto errors = GoldAuthoringCheck::Check(rows, Dir());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].File, (Dir() / "Maps" / "Lone.json").string());
    EXPECT_EQ(errors[0].Message, Header("Lone") + "Lone 노드 3 ?방 'Omen'");
}

TEST_F(GoldCheck, OnlyEventsTheDatabaseListsAreLookedAt) {
    testsupport::WriteFileText(Dir() / "Maps" / "TaleA.json", Chapter("TaleA", R"({"Code": "Pick"})", R"("Omen")", false));
    // Without "Hoard" in the list, the follow-up finds no event, as in the game.
    Database(R"({"Graphs": ["Omen", "Quiet"]})");
    EXPECT_TRUE(GoldAuthoringCheck::Check(rows, Dir()).empty());
    // Without a database nothing is an event.
    fs::remove(Dir() / "config" / "MysteryGraphDatabase.json");
    EXPECT_TRUE(GoldAuthoringCheck::Check(rows, Dir()).empty());
}

// The game drops a count override its reward cannot take (a warning at run time, the author's
// count lost): the build refuses it at the map file, naming the room; a reward that takes a
// count, a slot without override and a code the tables lack are not count mistakes.
TEST_F(GoldCheck, ACountOverrideOnARewardThatTakesNoneIsAMistakeAtItsMapFile) {
    struct Case {
        const char* what;
        std::string booties;
        std::string message;  // empty: no mistake
    };
    const Case cases[] = {
        {"gold with a count", R"({"Code": "Pick"}, {"Code": "GoldBag", "CountOverride": 3})",
         "room NodeId 2: reward 'GoldBag' takes no count, so \"CountOverride\": 3 would be ignored"},
        {"a card pick with a count", R"({"Code": "Pick", "CountOverride": 2})", ""},
        {"gold without a count", R"({"Code": "GoldBag"})", ""},
        {"an unknown code with a count", R"({"Code": "Nowhere", "CountOverride": 2})", ""},
    };
    for (const auto& c : cases) {
        testsupport::WriteFileText(Dir() / "Maps" / "TaleA.json", Chapter("TaleA", c.booties, R"("Quiet")", true));
        const auto errors = GoldAuthoringCheck::Check(rows, Dir());
        if (c.message.empty()) {
            EXPECT_TRUE(errors.empty()) << c.what << ": " << (errors.empty() ? "" : errors[0].ToString());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].File, (Dir() / "Maps" / "TaleA.json").string()) << c.what;
        EXPECT_EQ(errors[0].Message, c.message) << c.what;
    }
}

}  // namespace
}  // namespace cb::content
