// The walk: picks once per turn, the cursor moving past each action, per-enemy state, the step
// limit, and what an enemy does once its graph yields no action (logs once, idles visibly).

#include <gtest/gtest.h>

#include "domain/graph/enemy/ActionNode.h"
#include "domain/graph/enemy/LoopNode.h"
#include "platform/base/Log.h"
#include "tests/domain/graph/enemy/GraphFixture.h"

namespace cb::domain::graphtest {
namespace {

// The walk through an enemy's graph is played turn by turn over small JSON graphs, and the names
// of the actions are compared. A pick follows routers from the cursor until it meets an action,
// and an advance moves the cursor on through that action's port. The cursor and the router counts
// sit in a state store per enemy, so enemies can share one definition. Log captures and the number
// of draws show how often the walk really ran.
class WalkerTest : public ::testing::Test {
protected:
    void SetUp() override { battle.AddHero(); }
    CombatBindings bindings;
    GraphBattle battle;
};

// Two actions point at each other, so the path never ends and the name tells which one the cursor
// is on.
const char* kTwoStrikes = R"({"id": "a", "$type": "AttackNode", "out": ["b"]}, {"id": "b", "$type": "IdleNode", "out": ["a"]})";

TEST_F(WalkerTest, AStartActionIsTheFirstTurnAndTheCursorFollowsPortZero) {
    auto def = Load(Doc(kTwoStrikes, "a"));
    auto enemy = MakeEnemy(battle, def, "E");
    EXPECT_EQ(Turns(*enemy, 5), (std::vector<std::string>{"a", "b", "a", "b", "a"}));
}

TEST_F(WalkerTest, AStartRouterRoutesOnTheFirstPick) {
    auto def = Load(Doc(R"({"id": "l", "$type": "LoopNode", "Times": 2, "out": ["a", "b"]},
                            {"id": "a", "$type": "AttackNode", "out": ["l"]}, {"id": "b", "$type": "IdleNode", "out": ["l"]})",
                        "l"));
    auto enemy = MakeEnemy(battle, def, "E");
    // The start node is no action, so even the first pick has to route. With Times 2 the round is
    // two bodies and one exit, and both lead back to the loop.
    EXPECT_EQ(Turns(*enemy, 7), (std::vector<std::string>{"a", "a", "b", "a", "a", "b", "a"}));
}

TEST_F(WalkerTest, PicksBeforeTheNextAdvanceGiveTheSameActionAndRouteOnce) {
    ScriptedRandom random{&battle.battleRandom};
    auto def = Load(Doc(R"({"id": "r", "$type": "RandomNode", "out": ["a", "b"]},
                            {"id": "a", "$type": "AttackNode", "out": ["r"]}, {"id": "b", "$type": "IdleNode", "out": ["r"]})",
                        "r"));
    auto enemy = MakeEnemy(battle, def, "E");
    // One value is scripted for three turns. Two default slots weigh the same, so 0.9 falls in the
    // second one, b.
    random.draws = {0.9};
    const std::string first = Turn(*enemy, false);
    // A stunned enemy is shown again without advancing: the same intent, no second draw.
    EXPECT_EQ(Turn(*enemy, false), first);
    EXPECT_EQ(Turn(*enemy), first);
    EXPECT_EQ(first, "b");
    // The third turn does advance, back onto the router, yet no draw is added: routing waits for
    // the next pick.
    EXPECT_EQ(random.drawn, 1);
}

TEST_F(WalkerTest, TwoEnemiesOfOneDefinitionKeepTheirOwnCursorsCountsAndDraws) {
    ScriptedRandom random{&battle.battleRandom};
    auto def = Load(Doc(R"({"id": "l", "$type": "LoopNode", "Times": 1, "out": ["r", "x"]},
                            {"id": "r", "$type": "RandomNode", "Slots": [{"Repeat": "UseOnlyOnce"}, {"Weight": 0.000001}], "out": ["a", "a"]},
                            {"id": "a", "$type": "AttackNode", "out": ["l"]}, {"id": "x", "$type": "IdleNode", "out": ["l"]})",
                        "l"));
    auto first = MakeEnemy(battle, def, "E1");
    auto second = MakeEnemy(battle, def, "E2");
    random.draws = {0.1, 0.1};
    EXPECT_EQ(Turn(*first), "a");
    // With Times 1 a shared loop count would already be used up by the first enemy and send this
    // one to x.
    EXPECT_EQ(Turn(*second), "a") << "the first enemy's used slot is not the second one's";
    EXPECT_EQ(Turn(*first), "x");
    EXPECT_EQ(Turn(*second), "x") << "the loop counts are per enemy";
    // Each enemy draws on its first turn. The second turn leaves the loop by its exit and never
    // reaches the random router.
    EXPECT_EQ(random.drawn, 2);
}

TEST_F(WalkerTest, ARouterCycleStopsAfterSixtyFourNodesHavingRoutedEachTime) {
    ScriptedRandom random{&battle.battleRandom};
    log::LogCapture capture;
    // The single slot leads back to its own router, so no action can ever be reached and the step
    // limit alone ends the walk.
    auto def = Load(Doc(R"({"id": "r", "$type": "RandomNode", "Slots": [{"Weight": 1}], "out": ["r"]})", "r"));
    auto enemy = MakeEnemy(battle, def, "Spinner");
    EXPECT_EQ(Turn(*enemy), "idle");
    EXPECT_EQ(random.drawn, MoveNode::MAX_WALK_STEPS) << "the 64th router still draws";
    EXPECT_EQ(capture.Count(log::Level::Warning, "[MoveNode] enemy 'Spinner': no action found: the walk passed 64 nodes"), 1);
}

TEST_F(WalkerTest, AnEndedPathIdlesVisiblyForTheRestOfTheBattleAndLogsOnce) {
    log::LogCapture capture;
    // The action's one port leads nowhere, so the first advance already leaves the cursor without
    // a node.
    auto def = Load(Doc(R"({"id": "a", "$type": "AttackNode", "out": [null]})", "a"));
    auto enemy = MakeEnemy(battle, def, "Once");
    EXPECT_EQ(Turns(*enemy, 4), (std::vector<std::string>{"a", "idle", "idle", "idle"}));
    (void)enemy->SetProphesy();
    ASSERT_FALSE(battle.intents.made.empty());
    EXPECT_EQ(battle.intents.made.back()->action, &DamageFloorIdleAction::Instance()) << "the idle intent is shown";
    // Four picks by now have found no action, three turns and the extra intent, and they share one
    // warning.
    EXPECT_EQ(capture.Count(log::Level::Warning, "[MoveNode] enemy 'Once': no action found"), 1);
}

TEST_F(WalkerTest, ARouterThatYieldsNothingIdlesAndNamesItsNode) {
    log::LogCapture capture;
    // The battle begins at turn 1, so the condition holds and takes port 0, which is null. The
    // action on port 1 is not used as a substitute.
    auto def = Load(Doc(R"({"id": "c", "$type": "IfTurnCountNode", "Threshold": 1, "out": [null, "a"]},
                            {"id": "a", "$type": "AttackNode", "out": ["c"]})",
                        "c"));
    auto enemy = MakeEnemy(battle, def, "E");
    EXPECT_EQ(Turn(*enemy), "idle");
    EXPECT_EQ(capture.Count(log::Level::Warning, "a router gave no node"), 1);
    EXPECT_EQ(capture.Count(log::Level::Warning, "(at node 'c')"), 1);
}

TEST_F(WalkerTest, WithoutAStateStoreEveryPickWalksFromTheRoot) {
    auto def = Load(Doc(kTwoStrikes, "a"));
    MoveNode* root = Node(*def, "a");
    MoveContext context{nullptr, &battle, nullptr};
    EXPECT_EQ(NameOf(root->Pick(context)), "a");
    // The cursor would be kept in the state store, so without one the advance has nowhere to
    // record its step and the next pick starts at a again.
    root->Advance(context);
    EXPECT_EQ(NameOf(root->Pick(context)), "a");
}

TEST_F(WalkerTest, AdvanceWithoutAPickLeavesTheCursorOnNothing) {
    auto def = Load(Doc(kTwoStrikes, "a"));
    MoveNode* root = Node(*def, "a");
    MoveRuntimeState state;
    MoveContext context{nullptr, &battle, &state};
    // An advance before the first pick has no cursor to move and must not skip the root.
    root->Advance(context);
    EXPECT_EQ(NameOf(root->Pick(context)), "a") << "not started yet: the first pick places the cursor on the root";
    root->Advance(context);
    // The first advance left a for b, but b was never picked. Advancing again does not go on to a;
    // it ends the path, and the next pick idles.
    root->Advance(context);
    EXPECT_EQ(NameOf(root->Pick(context)), "idle");
}

TEST_F(WalkerTest, ANewRootStartsOver) {
    auto def = Load(Doc(kTwoStrikes, "a"));
    auto enemy = MakeEnemy(battle, def, "E");
    EXPECT_EQ(Turn(*enemy), "a");
    // The advance had moved the cursor on to b. Setting a root drops that position, even though
    // the new root is a clone of the same graph.
    enemy->SetRootSelector(def->Root->CloneForInstance());
    EXPECT_EQ(Turn(*enemy), "a");
}

TEST_F(WalkerTest, ChildAtGivesNothingOutsideThePorts) {
    auto def = Load(Doc(R"({"id": "c", "$type": "IfTurnCountNode", "out": ["a", null]}, {"id": "a", "$type": "IdleNode", "out": ["c"]})", "c"));
    MoveNode* c = Node(*def, "c");
    EXPECT_EQ(c->ChildAt(0), Node(*def, "a"));
    // Port 1 exists but is unconnected, while 2 and -1 lie outside the list; callers get null in
    // both cases and cannot tell them apart.
    EXPECT_EQ(c->ChildAt(1), nullptr);
    EXPECT_EQ(c->ChildAt(2), nullptr);
    EXPECT_EQ(c->ChildAt(-1), nullptr);
    EXPECT_EQ(c->GetNext(), nullptr) << "a router has no next node of its own";
}

}  // namespace
}  // namespace cb::domain::graphtest
