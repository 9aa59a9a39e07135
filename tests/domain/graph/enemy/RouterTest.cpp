// The routers: the six conditions and their operators, the loop, and the weighted random router
// with its cooldowns, repeat rules and use limits.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "domain/graph/enemy/ConditionNodes.h"
#include "domain/graph/enemy/EnemyRoom.h"
#include "domain/graph/enemy/IdleNode.h"
#include "domain/graph/enemy/LoopNode.h"
#include "tests/domain/graph/enemy/GraphFixture.h"

namespace cb::domain::graphtest {
namespace {

// Routes are checked by calling the routing nodes directly or by playing enemy turns over small
// JSON graphs, with the outcome compared to hand-worked sequences. The condition tests place
// health, buffs and the turn number in a GraphBattle and read back a truth value or a port. The
// random router tests feed scripted draws through a battle's route roll and write each pick as one
// character. Counts and cooldowns live in a MoveRuntimeState rather than in the node, so a test
// that needs a clean history makes another state.
class RouterTest : public ::testing::Test {
protected:
    CombatBindings bindings;
    GraphBattle battle;
};

// The table runs once on integers and once on the same numbers as floats, so the two overloads
// cannot drift apart. The value cast from 9 is no operator listed here, and it compares false even
// for equal operands.
TEST(CompareOpTest, EachOperatorInBothForms) {
    struct Case {
        CompareOp op;
        int32_t value, threshold;
        bool expected;
    } cases[] = {
        {CompareOp::Less, 1, 2, true},          {CompareOp::Less, 2, 2, false},         {CompareOp::LessEqual, 2, 2, true},
        {CompareOp::LessEqual, 3, 2, false},    {CompareOp::Greater, 3, 2, true},      {CompareOp::Greater, 2, 2, false},
        {CompareOp::GreaterEqual, 2, 2, true},  {CompareOp::GreaterEqual, 1, 2, false}, {CompareOp::Equal, 2, 2, true},
        {CompareOp::Equal, 1, 2, false},        {static_cast<CompareOp>(9), 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.value));
        EXPECT_EQ(CompareOpHelper::Compare(c.value, c.op, c.threshold), c.expected);
        EXPECT_EQ(CompareOpHelper::Compare(static_cast<float>(c.value), c.op, static_cast<float>(c.threshold)), c.expected);
    }
}

// At 50 the allowed gap is about 0.00005: a difference near 0.00001 passes and one of 0.001 fails.
// Near zero a millionth of the magnitude vanishes, so a tiny fixed gap takes over, wide enough for
// 7 of the smallest denormals but not for 9.
TEST(CompareOpTest, RealEqualityAllowsAMillionthOfTheMagnitude) {
    EXPECT_TRUE(CompareOpHelper::Compare(50.0f, CompareOp::Equal, 50.0f));
    EXPECT_TRUE(CompareOpHelper::Compare(50.00001f, CompareOp::Equal, 50.0f));
    EXPECT_FALSE(CompareOpHelper::Compare(50.001f, CompareOp::Equal, 50.0f));
    EXPECT_TRUE(CompareOpHelper::Compare(0.0f, CompareOp::Equal, std::numeric_limits<float>::denorm_min() * 7));
    EXPECT_FALSE(CompareOpHelper::Compare(0.0f, CompareOp::Equal, std::numeric_limits<float>::denorm_min() * 9));
}

// The kept list of living enemies reads the room as it is now: a reading made while another is
// held reads into its own list and leaves the held one as it was, and nothing of a released
// reading is left for the next (nor for a reading without a battle).
TEST_F(RouterTest, AKeptAliveListReadsTheRoomAsItIsWhileAnotherIsHeld) {
    auto def = Load(Doc(R"({"id": "x", "$type": "IdleNode", "out": ["x"]})", "x"));
    auto a = MakeEnemy(battle, def, "A");
    auto b = MakeEnemy(battle, def, "B");
    const std::vector<Creature*> both = {a.get(), b.get()};
    {
        const EnemyRoom::AliveList held(&battle);
        EXPECT_EQ(held.Get(), both);
        EXPECT_EQ(held.Get(), EnemyRoom::AliveEnemies(&battle));
        // With A dead, a new reading must skip it while the held list still contains it.
        a->SetCurrentHp(0);
        std::vector<Creature*> more;
        for (int i = 0; i < 10; ++i) more.push_back(b.get());
        // B already stands in the room once, so nine more entries make the ten that the inner
        // reading expects. The same pointer counts as often as it is listed.
        battle.enemies.insert(battle.enemies.end(), more.begin() + 1, more.end());
        {
            const EnemyRoom::AliveList inner(&battle);
            EXPECT_EQ(inner.Get(), more);
        }
        EXPECT_EQ(held.Get(), both) << "a reading inside does not touch the held list";
    }
    // The lists read above have been released by now, so an entry surviving in reused storage
    // would show up here.
    EXPECT_TRUE(EnemyRoom::AliveList(nullptr).Get().empty());
    battle.enemies = {a.get()};
    EXPECT_TRUE(EnemyRoom::AliveList(&battle).Get().empty()) << "only a dead enemy is on the field";
}

TEST_F(RouterTest, ConditionsReadTheirValueAndMissingInputsTakePortOne) {
    Creature& hero = battle.AddHero();
    auto def = Load(Doc(R"({"id": "x", "$type": "IdleNode", "out": ["x"]})", "x"));
    auto self = MakeEnemy(battle, def, "Self");
    auto other = MakeEnemy(battle, def, "Other");
    self->SetCurrentHp(50);
    hero.SetCurrentHp(30);
    BuffsOf(hero).held = {{"Weaken", 1}};
    BuffsOf(*self).held = {{"Strength", 2}};
    battle.queue.turn = 3;

    IfAllyAliveNode allies;  // two living enemies: at least 2 by default
    IfAllyAliveNode others;
    // Leaving out the asking enemy turns two living into one, which the Equal comparison then
    // matches exactly.
    others.ExcludeSelf = true;
    others.Threshold = 1;
    others.Compare = CompareOp::Equal;
    IfHpPercentNode hpAtHalf;  // 50 <= 50
    IfHpPercentNode hpEqual;
    hpEqual.Compare = CompareOp::Equal;
    IfPlayerHasBuffNode weakened;
    weakened.Buff = "Weaken";
    IfPlayerHasBuffNode noCode;
    IfPlayerHpPercentNode playerLow;
    playerLow.Threshold = 40;
    IfSelfHasBuffNode strong;
    strong.Buff = "Strength";
    strong.Count = 2;
    // The copy keeps the buff code, so the two nodes differ just in the count: two held stacks
    // satisfy 2 but not 3.
    IfSelfHasBuffNode stronger = strong;
    stronger.Count = 3;
    IfTurnCountNode third;  // turn 3 >= 3

    struct Case {
        const char* name;
        // The node is held by reference so that Evaluate runs on the concrete condition; the nodes
        // above must therefore outlive the table.
        const ConditionNode& node;
        Creature* enemy;
        IBattleContext* context;
        bool expected;
    } cases[] = {
        {"two alive", allies, self.get(), &battle, true},
        {"one other alive", others, self.get(), &battle, true},
        {"allies without a battle", allies, self.get(), nullptr, false},
        {"hp at the threshold", hpAtHalf, self.get(), &battle, true},
        {"hp equal to 50", hpEqual, self.get(), &battle, true},
        {"hp without an enemy", hpAtHalf, nullptr, &battle, false},
        {"player holds one stack", weakened, self.get(), &battle, true},
        {"no buff code", noCode, self.get(), &battle, false},
        {"player buff without a battle", weakened, self.get(), nullptr, false},
        {"player hp", playerLow, self.get(), &battle, true},
        {"self stacks", strong, self.get(), &battle, true},
        {"self stacks short", stronger, self.get(), &battle, false},
        {"self buff without an enemy", strong, nullptr, &battle, false},
        {"turn count", third, self.get(), &battle, true},
        {"turn without a battle", third, self.get(), nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.node.Evaluate(c.enemy, c.context), c.expected);
    }
    other->SetCurrentHp(0);
    EXPECT_FALSE(allies.Evaluate(self.get(), &battle)) << "a dead enemy does not count";
    // Without a player the health condition is false, not a reading of 0 percent, which would pass
    // the threshold of 40.
    battle.hero = nullptr;
    EXPECT_FALSE(weakened.Evaluate(self.get(), &battle)) << "no player";
    EXPECT_FALSE(playerLow.Evaluate(self.get(), &battle));
}

TEST_F(RouterTest, AConditionRoutesTrueToPortZeroAndFalseToPortOne) {
    battle.AddHero();
    auto def = Load(Doc(R"({"id": "c", "$type": "IfTurnCountNode", "Threshold": 2, "out": ["late", "early"]},
                            {"id": "late", "$type": "AttackNode", "out": ["c"]}, {"id": "early", "$type": "IdleNode", "out": ["c"]})",
                        "c"));
    auto enemy = MakeEnemy(battle, def, "E");
    EXPECT_EQ(Turn(*enemy), "early");
    // The enemy has already advanced when the turn number changes, and the next turn still sees
    // the new number. The condition is thus evaluated at the pick, not while advancing.
    battle.queue.turn = 2;
    EXPECT_EQ(Turn(*enemy), "late");
}

TEST_F(RouterTest, ALoopTakesItsBodyTimesThenTheExitOnceAndAZeroLoopNeverExits) {
    LoopNode loop;
    IdleNode body, exit;
    loop.SetOutputs({&body, &exit});
    MoveRuntimeState state;
    MoveContext context{nullptr, &battle, &state};
    std::string seen;
    // Eight routings are two whole rounds of three bodies and one exit with the default Times.
    // They show that the count starts over after the exit, and they leave it at the start of a
    // round before Times changes.
    for (int i = 0; i < 8; ++i) seen += loop.RouteNext(context) == &body ? 'b' : 'x';
    EXPECT_EQ(seen, "bbbxbbbx");
    // Zero means endless here: a plain comparison of the count with Times would leave through the
    // exit at once.
    loop.Times = 0;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(loop.RouteNext(context), &body);
}

// Routes the node n times with the draws; the picked slot numbers ("-" for none).
std::string RouteMany(RandomNode& node, const std::vector<MoveNode*>& targets, MoveRuntimeState& state, int n, ScriptedRandom& random,
                      std::deque<double> draws = {}) {
    // The script is replaced on each call, while the random's count of draws belongs to the
    // caller's object and is not reset here.
    random.draws = std::move(draws);
    std::string out;
    // The battle is new for each call, so cooldowns, use counts and the last pick carry over
    // through the caller's state alone.
    test::NullBattleContext battle;
    // The scripted random stands in for the enemy route roll, which makes the draws reach the
    // router through the battle as in play.
    battle.battleRandom.Inject(BattleRoll::EnemyRoute, &random);
    MoveContext context{nullptr, &battle, &state};
    for (int i = 0; i < n; ++i) {
        MoveNode* next = node.RouteNext(context);
        // The dash stays when the router returns null or a node that is not among the targets.
        char c = '-';
        for (size_t k = 0; k < targets.size(); ++k)
            if (targets[k] == next) c = static_cast<char>('0' + k);
        out += c;
    }
    return out;
}

class RandomRouterTest : public ::testing::Test {
protected:
    // Slot i always leads to target i. Clearing the targets frees the nodes the router was wired
    // to, so SetOutputs has to follow before the next routing.
    void Slots(std::vector<RandomNode::Slot> slots) {
        node.Slots = std::move(slots);
        targets.clear();
        std::vector<MoveNode*> outs;
        for (size_t i = 0; i < node.Slots.size(); ++i) {
            targets.push_back(std::make_unique<IdleNode>());
            outs.push_back(targets.back().get());
        }
        node.SetOutputs(outs);
    }
    // The pointers are in slot order and stay owned by the fixture; the next call of Slots
    // invalidates them.
    std::vector<MoveNode*> Targets() const {
        std::vector<MoveNode*> out;
        for (const auto& t : targets) out.push_back(t.get());
        return out;
    }
    // The defaults describe an unrestricted slot: no cooldown, no use limit and free repeats, so a
    // test spells out just the rule it is about.
    static RandomNode::Slot S(float weight, int32_t cooldown = 0, int32_t maxTimes = 0, RepeatRule repeat = RepeatRule::CanRepeat) {
        RandomNode::Slot slot;
        slot.Weight = weight;
        slot.Cooldown = cooldown;
        slot.MaxTimes = maxTimes;
        slot.Repeat = repeat;
        return slot;
    }
    ScriptedRandom random;
    RandomNode node;
    std::vector<std::unique_ptr<MoveNode>> targets;
    MoveRuntimeState state;
};

// Routes the node n times in the battle; the picked slot numbers.
std::string RouteIn(IBattleContext& battle, RandomNode& node, const std::vector<MoveNode*>& targets, int n) {
    // A fresh state per call keeps the history equal between battles, which leaves the seed as the
    // sole difference.
    MoveRuntimeState state;
    MoveContext context{nullptr, &battle, &state};
    std::string out;
    for (int i = 0; i < n; ++i) {
        MoveNode* next = node.RouteNext(context);
        // A routing that matches no target adds nothing, so a missed pick shortens the result
        // instead of leaving a mark.
        for (size_t k = 0; k < targets.size(); ++k)
            if (targets[k] == next) out += static_cast<char>('0' + k);
    }
    return out;
}

TEST_F(RandomRouterTest, RoutesReplayFromTheBattleSeedAndAnUnseededBattleRefusesToRoute) {
    Slots({S(1), S(1), S(1), S(1)});
    test::NullBattleContext first(77);
    test::NullBattleContext second(77);
    test::NullBattleContext other(78);
    const std::string routes = RouteIn(first, node, Targets(), 48);
    // A length of 48 proves that each routing reached one of the four targets; two empty strings
    // would otherwise compare equal below.
    EXPECT_EQ(routes.size(), 48u);
    EXPECT_EQ(routes, RouteIn(second, node, Targets(), 48));
    EXPECT_NE(routes, RouteIn(other, node, Targets(), 48));
    // A battle built without a seed throws at the first routing rather than falling back to some
    // other source of chance.
    test::NullBattleContext unseeded(std::nullopt);
    EXPECT_THROW((void)RouteIn(unseeded, node, Targets(), 1), UnseededBattleRandom);
    MoveContext outside{nullptr, nullptr, &state};
    EXPECT_THROW((void)node.RouteNext(outside), UnseededBattleRandom) << "a routing outside any battle";
}

TEST_F(RandomRouterTest, TheDrawPicksByRunningWeight) {
    Slots({S(1), S(3)});
    // r = 4u: below 1 takes slot 0, above slot 1.
    EXPECT_EQ(RouteMany(node, Targets(), state, 4, random, {0.0, 0.2, 0.26, 0.99}), "0011");
}

// With a first weight of 0 the running weight after slot 0 is 0 as well, equal to the scaled draw.
// Slot 0 has to be passed over for being blocked, not merely for its sum.
TEST_F(RandomRouterTest, ADrawOfZeroNeverLandsOnABlockedFirstSlot) {
    Slots({S(0), S(1)});
    EXPECT_EQ(RouteMany(node, Targets(), state, 2, random, {0.0, 0.0}), "11");
}

TEST_F(RandomRouterTest, CooldownTwoSitsOutExactlyTheNextRoutingAndOneDoesNothing) {
    Slots({S(1, 2), S(1)});
    // A draw of 0 takes the first open slot, so the string shows when slot 0 is open: picked,
    // sitting out one routing, then open again.
    EXPECT_EQ(RouteMany(node, Targets(), state, 4, random, {0.0, 0.0, 0.0, 0.0}), "0101");
    Slots({S(1, 1), S(1)});
    // The second half needs its own state, because the first one still holds the picks and
    // cooldowns of the earlier slots.
    MoveRuntimeState other;
    EXPECT_EQ(RouteMany(node, Targets(), other, 3, random, {0.0, 0.0, 0.0}), "000");
}

TEST_F(RandomRouterTest, MaxTimesCapsASlotPerEnemy) {
    Slots({S(1, 0, 2), S(1)});
    // Slot 0 is taken twice and then closed for good. Slot 1 has a limit of 0, which means no
    // limit, and takes the remaining three.
    EXPECT_EQ(RouteMany(node, Targets(), state, 5, random, {0.0, 0.0, 0.0, 0.0, 0.0}), "00111");
    MoveRuntimeState second;
    EXPECT_EQ(RouteMany(node, Targets(), second, 3, random, {0.0, 0.0, 0.0}), "001") << "another enemy has its own count";
}

TEST_F(RandomRouterTest, OnceOnlyAndNoRepeatRunOutAfterTwoOrThreePicks) {
    Slots({S(1, 0, 0, RepeatRule::UseOnlyOnce), S(1, 0, 0, RepeatRule::CannotRepeat)});
    // Slot 0 is spent after its one pick, and slot 1 may not follow itself, so the third routing
    // finds nothing open and returns no node.
    EXPECT_EQ(RouteMany(node, Targets(), state, 3, random, {0.0, 0.0, 0.0}), "01-");
    MoveRuntimeState other;
    // The first 0.9 gives 1.8 of 2 and takes slot 1, which is then barred for one routing. Slot 0
    // goes next and is spent, slot 1 returns once, and the fourth routing has nothing left.
    EXPECT_EQ(RouteMany(node, Targets(), other, 4, random, {0.9, 0.0, 0.9, 0.9}), "101-");
}

TEST_F(RandomRouterTest, NoSlotsOrNoWeightYieldNothingWithoutADraw) {
    Slots({});
    EXPECT_EQ(RouteMany(node, Targets(), state, 1, random), "-");
    // A negative weight counts as closed, like zero. Were it summed, the total would be -2 and the
    // draw would be scaled by it.
    Slots({S(0), S(-2)});
    EXPECT_EQ(RouteMany(node, Targets(), state, 1, random), "-");
    // The fixture's random served both calls, so zero covers the empty list as well as the closed
    // slots.
    EXPECT_EQ(random.drawn, 0);
}

TEST_F(RandomRouterTest, ALongSlotListIsWeighedWholeLikeAShortOne) {
    // Eighteen slots: more than are weighed in place. Each draw lands where the running weight
    // says, up to the last slot, and blocked slots past the first few stay blocked.
    std::vector<RandomNode::Slot> slots(18, S(1));
    // Closing one of eighteen slots of weight 1 leaves a total of 17, the factor for the draws
    // below.
    slots[16] = S(0);
    Slots(slots);
    // Slot numbers past 9 continue through the character table in the same way as in RouteMany, so
    // slot 17 is still one distinct character.
    const auto slot = [](int k) { return static_cast<char>('0' + k); };
    // r = 17u: 0 takes slot 0, 8.5 slot 8, 16.5 passes the blocked slot 16 to slot 17.
    EXPECT_EQ(RouteMany(node, Targets(), state, 3, random, {0.0, 0.5, 16.5 / 17.0}), std::string({slot(0), slot(8), slot(17)}));
}

TEST_F(RandomRouterTest, ANewSlotCountStartsTheCountsOver) {
    Slots({S(1, 0, 1), S(0)});
    EXPECT_EQ(RouteMany(node, Targets(), state, 2, random), "0-");
    // The state is the same one in which slot 0 was used up. Going from two slots to three
    // discards those counts, so slot 0 can be picked once more.
    Slots({S(1, 0, 1), S(0), S(0)});
    EXPECT_EQ(RouteMany(node, Targets(), state, 1, random), "0");
}

// The store an enemy's graph keeps its states in: one fresh state per node and type, the same one
// while the store lives, none left over from a store freed before (their storage is reused).
TEST(MoveRuntimeStateTest, EachStoreMakesItsOwnFreshStatePerNodeAndType) {
    struct Counter {
        int value = 0;
    };
    // The vector owns memory and the mark has a default other than zero, so this type shows that
    // states are properly constructed and not just zeroed storage.
    struct Listed {
        std::vector<int> items;
        int mark = 7;
    };
    // The addresses serve purely as keys, so plain integers can stand in for nodes.
    int nodeA = 0, nodeB = 0;
    // Each pass leaves changed values behind when its store is destroyed, giving the next store
    // something stale to pick up by mistake.
    for (int store = 0; store < 3; ++store) {
        SCOPED_TRACE(store);
        MoveRuntimeState state;
        EXPECT_TRUE(state.Empty());
        EXPECT_FALSE(state.Has<Counter>(&nodeA));
        Counter& a = state.Get<Counter>(&nodeA);
        EXPECT_EQ(a.value, 0) << "fresh, whatever an earlier store held";
        a.value = 10 + store;
        EXPECT_EQ(&state.Get<Counter>(&nodeA), &a) << "the same state while the store lives";
        EXPECT_EQ(state.Get<Counter>(&nodeB).value, 0) << "another node";
        Listed& listed = state.Get<Listed>(&nodeA);
        EXPECT_TRUE(listed.items.empty()) << "another type at the same node";
        EXPECT_EQ(listed.mark, 7);
        listed.items.assign(5, store);
        listed.mark = store;
        // Adding states for another node and another type must not disturb the first one.
        EXPECT_EQ(state.Get<Counter>(&nodeA).value, 10 + store);
        EXPECT_TRUE(state.Has<Listed>(&nodeA));
        // Node B does have a Counter by now, so presence is tracked by node and type together.
        EXPECT_FALSE(state.Has<Listed>(&nodeB));
    }
    MoveRuntimeState cleared;
    cleared.Get<Counter>(&nodeA).value = 3;
    cleared.Clear();
    EXPECT_TRUE(cleared.Empty());
    // After Clear the old 3 is gone and the next Get builds a new state, so a cleared store can go
    // on being used.
    EXPECT_EQ(cleared.Get<Counter>(&nodeA).value, 0);
}

}  // namespace
}  // namespace cb::domain::graphtest
