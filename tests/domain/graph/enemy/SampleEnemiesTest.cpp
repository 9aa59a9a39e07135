// The shipped sample enemies (content/Common) loaded by their address and fought turn by turn,
// and the summon action's room limit.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "domain/graph/enemy/SummonNode.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/domain/graph/enemy/GraphFixture.h"
#include "support/SourceTree.h"

namespace cb::domain::graphtest {
namespace {

// Whole fights of the sample enemies are played from their JSON files, which are read from the
// source tree into the battle's document store and loaded through EnemyLookup. Act then plays one
// complete turn and returns the name of the behaviour, so a test reads as a list of turns. Loading
// and acting are asynchronous and move on only when the virtual clock is driven. The last two
// tests build small summon graphs inline and look at the calls the battle's summoner recorded.
std::string ReadContent(const std::string& code) {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/Common/" + code + ".json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SampleEnemiesTest : public ::testing::Test {
protected:
    // EnemyLookup keeps its contents outside the fixture, so it is cleared before and after each
    // test; a definition kept from another battle could otherwise be handed out.
    void SetUp() override {
        RegisterEnemyGraphNodes(::cb::tables::BehaviorTypeRegistry::Shared());
        EnemyLookup::Clear();
        // The key under which each text is stored has to match the address the lookup asks for,
        // the folder followed by the enemy's code.
        for (const char* code : {"Slime", "Goblin", "Orc", "Bat", "Sentry", "Shaman"})
            battle.documents.texts[std::string("Common/") + code] = ReadContent(code);
        battle.AddHero();
    }
    void TearDown() override { EnemyLookup::Clear(); }
    // The task finishes only if the clock runs, so the clock is driven until nothing is pending
    // before the result is taken.
    std::shared_ptr<EnemyDefinition> Definition(const std::string& code) {
        auto task = EnemyLookup::EnemyAsync(code, &battle, {});
        clock.RunUntilIdle();
        EXPECT_TRUE(task.IsCompleted());
        auto def = task.Result();
        EXPECT_NE(def, nullptr) << code;
        return def;
    }
    // The order is that of a real turn: pick and show the intent, remove it, act, then advance.
    // The name is read before NextBehavior, which moves the enemy past the action.
    std::string Act(Enemy& enemy) {
        (void)enemy.SetProphesy();
        const std::string name = NameOf(enemy.CurrentBehavior());
        enemy.RemoveProphesy();
        auto acting = enemy.ExecuteBehaviorAsync({});
        clock.RunUntilIdle();
        EXPECT_TRUE(acting.IsCompleted());
        enemy.NextBehavior();
        return name;
    }
    std::vector<std::string> Acts(Enemy& enemy, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(Act(enemy));
        return out;
    }
    CombatBindings bindings;
    platform::loop::FrameLoop loop{60};
    // The clock is built from the loop, so the loop has to be declared first.
    platform::loop::VirtualClock clock{loop};
    GraphBattle battle;
};

TEST_F(SampleEnemiesTest, TheSlimeLoopsTwoJabsAndASlam) {
    auto slime = MakeEnemy(battle, Definition("Slime"), "Slime");
    // Six turns are two rounds, which also shows that the loop begins again after the slam.
    EXPECT_EQ(Acts(*slime, 6), (std::vector<std::string>{"jab", "jab", "slam", "jab", "jab", "slam"}));
    EXPECT_LT(battle.hero->CurrentHp(), 100.0f);
}

TEST_F(SampleEnemiesTest, TheGoblinGuardsOnceHalfHurt) {
    auto goblin = MakeEnemy(battle, Definition("Goblin"), "Goblin");
    EXPECT_EQ(Act(*goblin), "stab");
    // Health drops after the stab has already advanced the graph, and the guard still comes next,
    // so the choice is made at the pick.
    goblin->SetCurrentHp(40);
    EXPECT_EQ(Act(*goblin), "guard");
    EXPECT_GT(goblin->ShieldHandler().Shield(), 0.0f);
}

TEST_F(SampleEnemiesTest, TheOrcRoarsThenStrikesTwiceInOneTurn) {
    auto orc = MakeEnemy(battle, Definition("Orc"), "Orc");
    EXPECT_EQ(Act(*orc), "roar");
    // The roar's intents are dropped first, so the two counted below both belong to the flurry,
    // one per strike.
    battle.intents.made.clear();
    const float before = battle.hero->CurrentHp();
    EXPECT_EQ(Act(*orc), "flurry");
    EXPECT_EQ(battle.intents.made.size(), 2u);
    EXPECT_LT(battle.hero->CurrentHp(), before);
    EXPECT_EQ(Act(*orc), "roar");
}

TEST_F(SampleEnemiesTest, TheBatsScreechSitsOutTwoRoutingsAndItsCurseNeverRepeats) {
    ScriptedRandom random{&battle.battleRandom};
    auto bat = MakeEnemy(battle, Definition("Bat"), "Bat");
    // Weights 3, 1, 1: 0.7 of 5 lands on the screech; then only bite and curse, then bite alone.
    random.draws = {0.7, 0.99, 0.99, 0.7};
    EXPECT_EQ(Acts(*bat, 4), (std::vector<std::string>{"screech", "curse", "bite", "screech"}));
}

TEST_F(SampleEnemiesTest, TheSentryWaitsThenZapsButNeverFinishesTheHero) {
    auto sentry = MakeEnemy(battle, Definition("Sentry"), "Sentry");
    battle.hero->SetCurrentHp(3);
    EXPECT_EQ(Acts(*sentry, 2), (std::vector<std::string>{"watch", "zap"}));
    // The zap stops at 1 health instead of taking the hero from 3 to 0.
    EXPECT_EQ(battle.hero->CurrentHp(), 1.0f);
    EXPECT_EQ(Acts(*sentry, 2), (std::vector<std::string>{"watch", "idle"})) << "at the floor the zap shows idle";
    battle.queue.turn = 6;
    // The hero is lifted off the floor first, as the zap would otherwise be named idle again.
    battle.hero->SetCurrentHp(50);
    EXPECT_EQ(Acts(*sentry, 2), (std::vector<std::string>{"zap", "zap"})) << "late in the battle it zaps every turn";
}

TEST_F(SampleEnemiesTest, TheShamanSummonsWhenAloneAndHealsOtherwise) {
    auto shaman = MakeEnemy(battle, Definition("Shaman"), "Shaman");
    EXPECT_EQ(Act(*shaman), "call");
    ASSERT_EQ(battle.summoner.calls.size(), 1u);
    EXPECT_EQ(battle.summoner.calls[0].code, "Slime");
    EXPECT_EQ(battle.summoner.calls[0].count, 2);
    EXPECT_EQ(battle.summoner.calls[0].stagger, 0.5f);
    EXPECT_EQ(Act(*shaman), "bolt");
    // The summoner's calls are recorded, and the slime is placed in the room by hand here, which
    // gives the shaman somebody to heal.
    auto slime = MakeEnemy(battle, Definition("Slime"), "Slime");
    slime->SetCurrentHp(10);
    EXPECT_EQ(Act(*shaman), "mend");
    // The mend restores 20, from 10 to 30.
    EXPECT_EQ(slime->CurrentHp(), 30.0f);
}

TEST_F(SampleEnemiesTest, ASummonNeverFillsTheRoomBeyondItsLimit) {
    // Three are asked for and the limit is three living enemies in the room, with the summoner
    // itself counted, so two living leave space for one.
    auto def = Load(Doc(R"({"id": "n", "$type": "SummonNode", "SummonCode": "Slime", "SpawnCount": 3, "MaxSummonCount": 3, "out": ["n"]})", "n"));
    auto summoner = MakeEnemy(battle, def, "Caller");
    auto other = MakeEnemy(battle, nullptr, "Other");
    EXPECT_EQ(Act(*summoner), "n");
    ASSERT_EQ(battle.summoner.calls.size(), 1u);
    EXPECT_EQ(battle.summoner.calls[0].count, 1) << "two living of three";
    // The third living enemy brings the free places to zero, and the summoner must not be called
    // with a count of 0.
    auto third = MakeEnemy(battle, nullptr, "Third");
    (void)summoner->SetProphesy();
    ASSERT_FALSE(battle.intents.made.empty());
    EXPECT_EQ(battle.intents.made.back()->script, "") << "a full room still shows the summon intent";
    // The action is started by hand because Act runs the clock until idle and would hide the
    // single frame it waits.
    auto acting = summoner->ExecuteBehaviorAsync({});
    EXPECT_FALSE(acting.IsCompleted()) << "it yields one frame";
    clock.StepFrame();
    EXPECT_TRUE(acting.IsCompleted());
    EXPECT_EQ(battle.summoner.calls.size(), 1u);
}

TEST_F(SampleEnemiesTest, ASummonOfAnUnknownEnemyBringsNobody) {
    auto def = Load(Doc(R"({"id": "n", "$type": "SummonNode", "SummonCode": "Nobody", "out": ["n"]})", "n"));
    auto summoner = MakeEnemy(battle, def, "Caller");
    // The unknown code costs the enemy its turn but raises no error: the node is still picked, run
    // and passed.
    EXPECT_EQ(Act(*summoner), "n");
    EXPECT_TRUE(battle.summoner.calls.empty());
}

}  // namespace
}  // namespace cb::domain::graphtest
