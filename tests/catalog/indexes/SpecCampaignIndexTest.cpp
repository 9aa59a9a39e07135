/*
 * Builds SpecCampaignIndex objects from small hand-made rows and dungeon graphs and checks the
 * lists, heights, rewards and log lines that come out. Build takes in the campaign rows and checks
 * their order, while PrimeGraphs only stores graphs; the first query that needs them converts the
 * whole set and logs its mistakes. Heights and rewards join the two, a campaign's chapters being
 * the codes of dungeons. Replacing the graphs drops the dungeons but not the heights and names
 * already learned. A LogCapture therefore has to exist before the call that logs, which for graphs
 * is a query.
 */
#include <gtest/gtest.h>

#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CampaignRewardEntry.h"
#include "domain/dungeon/DeterministicCardDrawRow.h"
#include "tests/fixtures/LookupFixture.h"
#include "platform/base/Log.h"

namespace cb::catalog {
namespace {

using namespace tables::testing;
using cb::domain::SpecMapRoomType;
using cb::log::Level;
using cb::log::LogCapture;

// Gives the codes in list order; campaigns with order 0 are not in the list and so do not show up.
std::vector<std::string> CodesOf(const SpecCampaignIndex& index) {
    std::vector<std::string> out;
    for (const auto& c : *index.AllCampaigns()) out.push_back(c->CodeName());
    return out;
}

// A campaign's expected order is its place in the sorted list, counted from 1. For 1, 2, 4 the
// third place holds 4 and one line is logged; for 2, 3 both places are off, so there are two
// lines.
TEST(SpecCampaignIndex, OrderGapsAndDuplicatesAreReportedAtTheirSortedPosition) {
    struct Case {
        std::vector<int32_t> Orders;
        std::vector<std::string> Errors;  // "code order expected"
        std::vector<std::string> Codes = {};  // default "C<row>"
        int Duplicates = 0;                   // "code repeated" lines
    } cases[] = {
        {{1, 2, 4}, {"C2 Order=4 (기대 3)"}},
        {{1, 2, 2}, {"C2 Order=2 (기대 3)"}},  // equal orders keep table order: the later is last
        {{2, 3}, {"C0 Order=2 (기대 1)", "C1 Order=3 (기대 2)"}},
        {{0, 1, 2}, {}},  // order 0 is only found by code
        // A repeated code is one mistake and one line: the dropped earlier row's place counts as
        // filled, so the list is not also reported as having a gap.
        {{1, 2}, {}, {"A", "A"}, 1},
        {{1, 2, 3}, {}, {"A", "B", "A"}, 1},
        {{1, 1}, {}, {"A", "A"}, 1},
        {{2, 1}, {}, {"A", "A"}, 1},
        {{1, 2, 3}, {}, {"A", "A", "A"}, 2},
        {{1, 2, 4}, {"B Order=4 (기대 3)"}, {"A", "A", "B"}, 1},  // a real gap is still one
        {{0, 2}, {"A Order=2 (기대 1)"}, {"A", "A"}, 1},         // an unlisted row fills no place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Orders) + " " + ::testing::PrintToString(c.Codes));
        tables::SpecRowSet rows;
        for (size_t i = 0; i < c.Orders.size(); ++i) {
            const std::string code = c.Codes.empty() ? "C" + std::to_string(i) : c.Codes[i];
            rows.Campaign.push_back(MakeCampaign(static_cast<int32_t>(i), code, c.Orders[i]));
        }
        // Build logs the order mistakes, so the capture has to be there before it.
        LogCapture capture;
        SpecCampaignIndex index;
        index.Build(TablesOf(std::move(rows)));
        // The total is checked first, so a line that no case expects fails the test even if the
        // expected ones are present.
        ASSERT_EQ(capture.Count(Level::Error), static_cast<int>(c.Errors.size()) + c.Duplicates);
        EXPECT_EQ(capture.Count(Level::Error, " 코드 중복"), c.Duplicates);
        for (const auto& e : c.Errors) {
            EXPECT_EQ(capture.Count(Level::Error, "[Campaign Order] " + e + " — 1-base·연속·유니크 위반"), 1) << e;
        }
    }
}

TEST(SpecCampaignIndex, CampaignsByCodeAndInOrder) {
    tables::SpecRowSet rows;
    // The rows are out of order on purpose: A must come before B. The row with order 0 is left out
    // of the list, and the one with an empty code is listed.
    rows.Campaign = {MakeCampaign(1, "B", 2), MakeCampaign(2, "Hidden", 0), MakeCampaign(3, "A", 1),
                     MakeCampaign(4, "", 3)};
    SpecCampaignIndex index;
    // Before Build there is already a list, only an empty one; callers need no null check.
    EXPECT_TRUE(index.AllCampaigns()->empty());
    index.Build(TablesOf(std::move(rows)));
    EXPECT_EQ(CodesOf(index), (std::vector<std::string>{"A", "B", ""}));
    ASSERT_NE(index.Campaign("Hidden"), nullptr);
    EXPECT_EQ(index.Campaign("Hidden")->OrderIndex(), 0);
    // Codes are matched with their case, and an empty code finds nothing even though a campaign
    // with an empty code is listed.
    EXPECT_EQ(index.Campaign("a"), nullptr);
    EXPECT_EQ(index.Campaign(""), nullptr);
    EXPECT_EQ(index.Campaign("A")->Lookup(), &index);
}

TEST(SpecCampaignIndex, ADuplicateCodeLeavesOnlyTheLaterCampaignListed) {
    tables::SpecRowSet rows;
    rows.Campaign = {MakeCampaign(1, "A", 1, "D1", Tokens(1)), MakeCampaign(2, "B", 2),
                     MakeCampaign(3, "A", 3, "D2", Tokens(2))};
    LogCapture capture;
    SpecCampaignIndex index;
    index.Build(TablesOf(std::move(rows)));
    // The listed "A" is the campaign found by "A", so order checks and rewards agree with it.
    EXPECT_EQ(CodesOf(index), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(index.AllCampaigns()->at(1), index.Campaign("A"));
    EXPECT_EQ(index.Campaign("A")->Id(), 3);
    EXPECT_EQ(capture.Count(Level::Error, "[Campaign Order] A 코드 중복"), 1);
    EXPECT_EQ(capture.Count(Level::Error), 1);  // the dropped row's place counts: no order error

    index.PrimeGraphs(Graphs({{"D1", ChainGraph(3)}, {"D2", ChainGraph(4)}}));
    // The later row has two rewards over D2, which is 4 high, so they sit on floors 2 and 4. The
    // dropped row would have given one reward on floor 3.
    const auto entries = index.CampaignRewards("A");
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(entries->back().Floor, 4);  // the chapter of the later row
}

TEST(SpecCampaignIndex, GraphsAreConvertedOnceOnTheFirstQueryAfterPriming) {
    SpecCampaignIndex index;
    index.Build(TablesOf({}));
    // Queries before any priming give an empty list or nullptr, without an error.
    EXPECT_TRUE(index.DeterministicMapsForScenario("D1")->empty());
    EXPECT_EQ(index.Dungeon("D1"), nullptr);

    auto broken = std::make_shared<cb::domain::DungeonMapGraph>();  // no start room
    auto& monster = broken->Add(cb::domain::RoomNode::Create(SpecMapRoomType::Monster));
    monster.NodeId = 1;
    auto& boss = broken->Add(cb::domain::RoomNode::Create(SpecMapRoomType::Boss));
    boss.NodeId = 2;
    monster.AddOutput(&boss);
    auto withDraws = ChainGraph(2);
    // The draws belong to the node with id 2, which makes their scenario id "D2__n2".
    static_cast<cb::domain::BattleRoomNode&>(*withDraws->Nodes[1]).CardDraw = {"Strike"};
    LogCapture capture;
    index.PrimeGraphs(Graphs({{"D1", ChainGraph(3)}, {"Bad", broken}, {"D2", withDraws}, {"Null", nullptr}}));
    EXPECT_EQ(capture.Entries().size(), 0u);  // nothing converted yet

    // One question about D1 converts the whole set, which is why the mistake in "Bad" is logged
    // here. The null graph is passed over without a line.
    const auto rows = index.DeterministicMapsForScenario("D1");
    EXPECT_EQ(rows->size(), 4u);
    EXPECT_EQ(capture.Count(Level::Error, "[DungeonMapGraph] 'Bad' 변환 실패(시트 폴백):\n - 'Bad': Start 노드는"), 1);
    EXPECT_EQ(capture.Count(Level::Error), 1);
    // A graph that fails to convert is left out as a whole and does not keep the others from being
    // registered.
    EXPECT_TRUE(index.DeterministicMapsForScenario("Bad")->empty());
    EXPECT_EQ(index.Dungeon("Bad"), nullptr);
    ASSERT_NE(index.Dungeon("D2"), nullptr);
    EXPECT_EQ(index.CardDrawsForScenario("D2__n2")->size(), 1u);
    // The same lists until the next priming; no second conversion.
    EXPECT_EQ(index.DeterministicMapsForScenario("D1"), rows);
    EXPECT_EQ(capture.Count(Level::Error), 1);
    EXPECT_TRUE(index.DeterministicMapsForScenario("")->empty());
    EXPECT_TRUE(index.CardDrawsForScenario("nope")->empty());

    // Build drops the caches but keeps the graphs.
    index.Build(TablesOf({}));
    EXPECT_NE(index.DeterministicMapsForScenario("D1"), rows);
    EXPECT_EQ(index.DeterministicMapsForScenario("D1")->size(), 4u);
    EXPECT_EQ(capture.Count(Level::Error), 2);
}

TEST(SpecCampaignIndex, WarningsAreLoggedJoinedAndTheGraphStillRegistered) {
    auto graph = ChainGraph(2);
    // Id 0 counts as not given. The conversion hands out a temporary one, here 4, and warns
    // instead of failing.
    graph->Nodes[1]->NodeId = 0;
    SpecCampaignIndex index;
    LogCapture capture;
    index.PrimeGraphs(Graphs({{"D1", graph}}));
    // This query starts the conversion; without it there would be no warning to count.
    EXPECT_NE(index.Dungeon("D1"), nullptr);
    EXPECT_EQ(capture.Count(Level::Warning,
                            "[DungeonMapGraph] 'D1' 경고:\n - 'D1': NodeId 미부여/중복 → #4 임시 부여"),
              1);
}

TEST(SpecCampaignIndex, CardDrawsOfOneScenarioFromTwoGraphsFormOneList) {
    auto first = ChainGraph(2);
    static_cast<cb::domain::BattleRoomNode&>(*first->Nodes[1]).CardDraw = {"A1", "A2"};
    auto second = ChainGraph(2);
    static_cast<cb::domain::BattleRoomNode&>(*second->Nodes[1]).CardDraw = {"B1"};
    SpecCampaignIndex index;
    // Both graphs are registered under one code, so their draw scenarios share an id.
    index.PrimeGraphs(Graphs({{"D1", first}, {"D1", second}}));
    // The draws follow the order in which the graphs were primed and, within a graph, the order of
    // its own list.
    const auto draws = index.CardDrawsForScenario("D1__n2");
    ASSERT_EQ(draws->size(), 3u);
    EXPECT_EQ((*draws)[0].CardCodeName, "A1");
    EXPECT_EQ((*draws)[1].CardCodeName, "A2");
    EXPECT_EQ((*draws)[2].CardCodeName, "B1");
}

TEST(SpecCampaignIndex, HeightsComeFromTheBossRowElseTheHighestRow) {
    auto noBoss = ChainGraph(3);
    {  // the boss at the end becomes an elite room
        auto elite = cb::domain::RoomNode::Create(SpecMapRoomType::Elite);
        elite->NodeId = noBoss->Nodes.back()->NodeId;
        // The room before the boss is linked to the new one first. Links are plain pointers, and
        // the next line destroys the old boss when it replaces the node.
        noBoss->Nodes[noBoss->Nodes.size() - 2]->SetOutputs({elite.get()});
        noBoss->Nodes.back() = std::move(elite);
    }
    SpecCampaignIndex index;
    // In "Boss7" two rooms come after the boss. Its height is taken from the boss on row 7,
    // counted from 0, which gives 8; the rows behind it add nothing.
    index.PrimeGraphs(Graphs({{"Boss7", ChainGraph(8, {}, 2)}, {"NoBoss", noBoss}, {"Five", ChainGraph(5)}}));
    EXPECT_EQ(index.DungeonBossFloor("Boss7"), 8);  // rooms reach row 9, the boss sits on row 7
    EXPECT_EQ(index.DungeonBossFloor("NoBoss"), 3);
    EXPECT_EQ(index.DungeonBossFloor("Five"), 5);
    // A code without a height gives 0, the same as an empty code.
    EXPECT_EQ(index.DungeonBossFloor("Unknown"), 0);
    EXPECT_EQ(index.DungeonBossFloor(""), 0);

    // A height measured once is remembered after other graphs replace its graph.
    index.PrimeGraphs(Graphs({{"Other", ChainGraph(2)}}));
    EXPECT_EQ(index.DungeonBossFloor("Five"), 5);
}

// Reward i of n sits at total * i / n, rounded with halves going up. For heights 10 and 12 with 4
// rewards that is 5.5, 11, 16.5 and 22, so floors 6, 11, 17 and 22. Floor 17 is past the first
// chapter's 10, which makes it floor 7 of chapter 1. An entry is a boss entry when it falls on the
// last floor of its chapter.
TEST(SpecCampaignIndex, RewardEntriesSpreadMilestonesOverTheFloors) {
    struct Case {
        std::vector<int32_t> Heights;
        int Rewards;
        // (floor, chapter, local, boss) per entry
        std::vector<std::tuple<int32_t, int32_t, int32_t, bool>> Entries;
        // One warning when there are more rewards than floors, as with 8 rewards on 6 floors; some
        // entries then have to share a floor.
        int Warnings;
    } cases[] = {
        {{10, 12}, 4, {{6, 0, 6, false}, {11, 1, 1, false}, {17, 1, 7, false}, {22, 1, 12, true}}, 0},
        {{3, 3},
         8,
         {{1, 0, 1, false},
          {2, 0, 2, false},
          {2, 0, 2, false},
          {3, 0, 3, true},
          {4, 1, 1, false},
          {5, 1, 2, false},
          {5, 1, 2, false},
          {6, 1, 3, true}},
         1},
        {{5}, 3, {{2, 0, 2, false}, {3, 0, 3, false}, {5, 0, 5, true}}, 0},
    };
    int caseNo = 0;
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::shared_ptr<cb::domain::DungeonMapGraph>>> graphs;
        std::string codes;
        for (size_t j = 0; j < c.Heights.size(); ++j) {
            const std::string code = "K" + std::to_string(caseNo) + "_" + std::to_string(j);
            graphs.emplace_back(code, ChainGraph(c.Heights[j]));
            codes += (j > 0 ? "," : "") + code;
        }
        tables::SpecRowSet rows;
        rows.Campaign = {MakeCampaign(1, "Camp", 1, codes, Tokens(c.Rewards))};
        SpecCampaignIndex index;
        index.Build(TablesOf(std::move(rows)));
        index.PrimeGraphs(Graphs(graphs));
        // Made after the priming and still early enough, since the entries and their warning are
        // worked out on the first request.
        LogCapture capture;
        const auto entries = index.CampaignRewards("Camp");
        ASSERT_EQ(entries->size(), c.Entries.size()) << caseNo;
        for (size_t i = 0; i < c.Entries.size(); ++i) {
            const auto& e = (*entries)[i];
            const auto& [floor, chapter, local, boss] = c.Entries[i];
            EXPECT_EQ(e.Index, static_cast<int32_t>(i));
            EXPECT_EQ(e.Floor, floor) << caseNo << " entry " << i;
            EXPECT_EQ(e.ChapterIndex, chapter) << caseNo << " entry " << i;
            EXPECT_EQ(e.LocalClearFloor, local) << caseNo << " entry " << i;
            EXPECT_EQ(e.IsChapterBoss, boss) << caseNo << " entry " << i;
            EXPECT_EQ(e.CampaignCode, "Camp");
            // Tokens keep their order in the row: entry 0 carries the first token, which ends in
            // 1.
            EXPECT_EQ(e.RewardToken, "Currency,Coin," + std::to_string(i + 1));
        }
        EXPECT_EQ(capture.Count(Level::Warning, "[SpecLookup] Campaign 'Camp' 보상 수"), c.Warnings) << caseNo;
        // Kept: the same list, and the warning is not repeated.
        EXPECT_EQ(index.CampaignRewards("Camp"), entries);
        // Priming the same graphs again makes the index work with fresh graphs, yet the warning
        // for this campaign stays at one.
        index.PrimeGraphs(Graphs(graphs));
        index.CampaignRewards("Camp");
        EXPECT_EQ(capture.Count(Level::Warning, "보상 수"), c.Warnings) << caseNo;
        ++caseNo;
    }
}

TEST(SpecCampaignIndex, RewardEntriesWithoutGraphsUseRememberedHeightsAndAreNotKept) {
    tables::SpecRowSet rows;
    // "Never" gets no graph in this test, so its height stays unknown and it adds no floors.
    rows.Campaign = {MakeCampaign(1, "Camp", 1, "D1,Never", Tokens(2))};
    SpecCampaignIndex index;
    index.Build(TablesOf(std::move(rows)));
    EXPECT_TRUE(index.CampaignRewards("Camp")->empty());  // no height known yet

    index.PrimeGraphs(Graphs({{"D1", ChainGraph(4)}}));
    EXPECT_EQ(index.CampaignRewards("Camp")->size(), 2u);
    // Takes the graphs away. The height 4 of D1 was learned above and is enough for two rewards on
    // floors 2 and 4.
    index.PrimeGraphs(nullptr);
    const auto first = index.CampaignRewards("Camp");
    ASSERT_EQ(first->size(), 2u);  // from the remembered height of D1
    EXPECT_EQ(first->back().Floor, 4);
    // Entries built from remembered heights are not stored, so two requests give two lists.
    // Callers cannot count on the same pointer here, unlike with graphs in place.
    EXPECT_NE(index.CampaignRewards("Camp"), first);  // rebuilt on every request
    EXPECT_TRUE(index.CampaignRewards("")->empty());
    EXPECT_TRUE(index.CampaignRewards("Nope")->empty());
}

TEST(SpecCampaignIndex, TotalAndReachedHeights) {
    tables::SpecRowSet rows;
    rows.Campaign = {MakeCampaign(1, "Camp", 1, "D1,D2,D3")};
    SpecCampaignIndex index;
    index.Build(TablesOf(std::move(rows)));
    index.PrimeGraphs(Graphs({{"D1", ChainGraph(3)}, {"D2", ChainGraph(4)}, {"D3", ChainGraph(5)}}));
    const auto* camp = index.Campaign("Camp").get();
    // 3 + 4 + 5 = 12, the sum over the campaign's three chapters.
    EXPECT_EQ(index.CampaignTotalHeight(camp), 12);
    EXPECT_EQ(index.CampaignTotalHeight(nullptr), 0);
    EXPECT_EQ(index.CampaignReachedHeight(camp, 0, 2), 2);
    // The first number is how many chapters are finished, the second how many rooms of the next
    // one: 3 + 4 + 1 = 8.
    EXPECT_EQ(index.CampaignReachedHeight(camp, 2, 1), 8);
    EXPECT_EQ(index.CampaignReachedHeight(camp, 9, 0), 12);   // beyond the chapters: all of them
    EXPECT_EQ(index.CampaignReachedHeight(camp, 1, -1), 3);   // -1 rooms add nothing
    // A negative chapter counts as 0. The 4 rooms are taken as they are, though the first chapter
    // is only 3 high.
    EXPECT_EQ(index.CampaignReachedHeight(camp, -5, 4), 4);
    EXPECT_EQ(index.CampaignReachedHeight(nullptr, 1, 1), 0);
}

// Without a language table a key localizes to itself, which is enough to follow the names.
TEST(SpecCampaignIndex, DisplayNamesAreRememberedAcrossPrimings) {
    SpecCampaignIndex index;
    index.PrimeGraphs(Graphs({{"D1", ChainGraph(2, "Dungeon.D1.Name")}, {"D2", ChainGraph(2)}}));
    EXPECT_EQ(index.DungeonDisplayName("D1"), "Dungeon.D1.Name");
    // A graph without a name gives an empty name, not its code.
    EXPECT_EQ(index.DungeonDisplayName("D2"), "");
    EXPECT_EQ(index.DungeonDisplayName(""), "");

    // Replaces the whole set, so D1 is no longer a known dungeon while its name can still be
    // shown.
    index.PrimeGraphs(Graphs({{"D3", ChainGraph(2)}}));
    EXPECT_EQ(index.Dungeon("D1"), nullptr);
    EXPECT_EQ(index.DungeonDisplayName("D1"), "Dungeon.D1.Name");
}

}  // namespace
}  // namespace cb::catalog
