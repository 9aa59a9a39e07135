// The buff-granting relic behaviours, as scenarios: a relic with one behaviour in one list, then
// triggers in order, with every creature's buffs (and the hero's attack) after each. Grants and
// take-backs are symmetric: an end removes exactly what the behaviour granted since its last
// end, never stacks of the same buff from another source.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehavior.h"
#include "domain/relic/RelicsBuffGrant.h"
#include "domain/creature/Stats.h"
#include "domain/creature/BattleRandom.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tests/fixtures/RelicScript.h"

namespace cb::domain::test {
namespace {

// A scenario gives its name, the relic's list, the behaviour, the numbers of enemies and allies,
// and then the steps, each a trigger with the state expected after it. The last number, where
// present, is the count of uses spent. The hero's attack starts at 10 and each Strength stack adds
// 1, so Strength:2 reads atk12. Steps with an empty state only prepare the next ones.
TEST(RelicBuffGrant, BuffToPlayerAndEnemies) {
    // In the first scenario the battle end removes 6, the sum of three grants and not just the
    // last 2. In the third, 3 given plus 2 granted make 5; the first turn end leaves 3 and the
    // second changes nothing, because the record of grants is empty by then. For the enemies the
    // record is kept for each one: e2 holds 1 + 2 = 3 and loses only its granted 1.
    const std::vector<Scenario> scenarios = {
        {"three turns of 2, all taken back at battle end",
         "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhBuff","buff":"Strength","count":{"count":2},"isEnd":true,"endTiming":"BattleEnd"})",
         1, 0,
         {{"pt", "hero[Strength:2] atk12 e1[]"},
          {"pt", "hero[Strength:4] atk14 e1[]"},
          {"pt", "hero[Strength:6] atk16 e1[]"},
          {"end:BattleEnd", "hero[] atk10 e1[]"}},
         3},
        {"without isEnd the stacks stay",
         "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhBuff","buff":"Strength","count":{"count":1},"endTiming":"TurnEnd"})",
         1, 0,
         {{"pt", "hero[Strength:1] atk11 e1[]"}, {"end:TurnEnd", "hero[Strength:1] atk11 e1[]"}, {"pt", "hero[Strength:2] atk12 e1[]"}}},
        {"take-back leaves another source's stacks",
         "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhBuff","buff":"Strength","count":{"count":2},"isEnd":true,"endTiming":"TurnEnd"})",
         1, 0,
         {{"give:hero:Strength:3", "hero[Strength:3] atk13 e1[]"},
          {"pt", "hero[Strength:5] atk15 e1[]"},
          {"end:TurnEnd", "hero[Strength:3] atk13 e1[]"},
          {"end:TurnEnd", "hero[Strength:3] atk13 e1[]"}}},
        {"removing the relic takes back a None-timed grant",
         "AcquireBehaviors",
         R"({"$type":"RelicsBhBuff","buff":"Strength","count":{"count":1},"isEnd":true})",
         1, 0,
         {{"bs", "hero[] atk10 e1[]"}}},
        {"all enemies: an enemy holding the buff from elsewhere keeps it",
         "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhBuff","buff":"Weaken","target":"AllEnemy","count":{"count":1},"isEnd":true,"endTiming":"TurnEnd"})",
         2, 0,
         {{"pt", "hero[] atk10 e1[Weaken:1] e2[Weaken:1]"},
          {"give:e2:Weaken:2", "hero[] atk10 e1[Weaken:1] e2[Weaken:3]"},
          {"end:TurnEnd", "hero[] atk10 e1[] e2[Weaken:2]"}}},
        {"a buff absent from the tables grants nothing and still counts its use",
         "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhBuff","buff":"Nowhere","count":{"count":1},"isEnd":true,"usesPerBattle":1})",
         1, 0,
         {{"pt", "hero[] atk10 e1[]"}, {"pt", "hero[] atk10 e1[]"}},
         1},
    };
    // Each scenario starts from a creature state of its own: the second leaves two Strength stacks
    // standing, and the third still begins from zero.
    for (const auto& s : scenarios) Play(s);
}

// With all allies as target a firing does not add stacks each time, as it does for the player. It
// brings the group in line: an ally that qualifies and has no grant gets one, an ally that has one
// keeps it, and an ally that no longer qualifies loses it.
TEST(RelicBuffGrant, BuffToAllAlliesReconciles) {
    // The condition is asked for each ally separately, so it picks who receives the buff. It does
    // not decide for the firing as a whole.
    const std::string barrierHolders =
        R"({"$type":"RelicsBhBuff","buff":"Strength","target":"AllAllies","count":{"count":1},"isEnd":true,"endTiming":"BattleEnd",)"
        R"("conditions":[{"$type":"BhCdTargetHasBuff","buff":"Regeneration"}]})";
    // In the first scenario the second firing finds everyone served and spends no use; the third
    // serves only the newcomer b3, which makes 2 uses. The battle end skips the dead b2, whose
    // stack stays. In the last scenario the only use is gone, so the second firing does not
    // reconcile at all: b1 keeps its Strength although it lost the Regeneration that earned it.
    const std::vector<Scenario> scenarios = {
        {"every living ally once, one use per firing that grants",
         "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhBuff","buff":"Strength","target":"AllAllies","count":{"count":1},"isEnd":true,"endTiming":"BattleEnd"})",
         1, 2,
         {{"pt", "hero[Strength:1] atk11 b1[Strength:1] b2[Strength:1] e1[]"},
          {"pt", "hero[Strength:1] atk11 b1[Strength:1] b2[Strength:1] e1[]"},
          {"kill:b2", ""},
          {"buddy:b3", ""},
          {"pt", "hero[Strength:1] atk11 b1[Strength:1] b2[Strength:1] b3[Strength:1] e1[]"},
          {"end:BattleEnd", "hero[] atk10 b1[] b2[Strength:1] b3[] e1[]"}},
         2},
        {"an ally that stops qualifying loses its grant, the others keep theirs",
         "PlayerTurnBehaviors", barrierHolders, 1, 2,
         {{"give:hero:Regeneration:3", ""},
          {"give:b1:Regeneration:3", ""},
          {"pt", "hero[Regeneration:3 Strength:1] atk11 b1[Regeneration:3 Strength:1] b2[] e1[]"},
          {"take:b1:Regeneration:3", ""},
          {"give:b2:Regeneration:3", ""},
          {"pt", "hero[Regeneration:3 Strength:1] atk11 b1[] b2[Regeneration:3 Strength:1] e1[]"},
          {"remove", "hero[Regeneration:3] atk10 b1[] b2[Regeneration:3] e1[]"}}},
        {"with the battle's use spent nothing is granted or taken back",
         "PlayerTurnBehaviors",
         R"({"$type":"RelicsBhBuff","buff":"Strength","target":"AllAllies","count":{"count":1},"usesPerBattle":1,)"
         R"("conditions":[{"$type":"BhCdTargetHasBuff","buff":"Regeneration"}]})",
         1, 1,
         {{"give:hero:Regeneration:2", ""},
          {"give:b1:Regeneration:2", ""},
          {"pt", "hero[Regeneration:2 Strength:1] atk11 b1[Regeneration:2 Strength:1] e1[]"},
          {"take:b1:Regeneration:2", ""},
          {"pt", "hero[Regeneration:2 Strength:1] atk11 b1[Strength:1] e1[]"}},
         1},
    };
    for (const auto& s : scenarios) Play(s);
}

// The card name is checked before a use is spent. Otherwise drawing Other first would consume the
// single use of the turn, and Spark would grant nothing.
TEST(RelicBuffGrant, CardDrawBuff) {
    // The "turn" step brings the TurnEnd take-back and opens the next turn. In that second turn
    // only Other is drawn, so nothing is on record, and the end must leave the 2 stacks from
    // elsewhere alone. The uses stay at 1 over both turns.
    const std::vector<Scenario> scenarios = {
        {"only the named card fires; another card spends no use",
         "CardDrawBehaviors",
         R"({"$type":"RelicsBhCardDrawBuff","card":"Spark","buff":"Strength","count":{"count":1},"isEnd":true,"endTiming":"TurnEnd","usesPerTurn":1})",
         1, 0,
         {{"cd:Other", "hero[] atk10 e1[]"},
          {"cd:Spark", "hero[Strength:1] atk11 e1[]"},
          {"cd:Spark", "hero[Strength:1] atk11 e1[]"},
          {"turn", "hero[] atk10 e1[]"},
          {"give:hero:Strength:2", ""},
          {"cd:Other", ""},
          {"turn", "hero[Strength:2] atk12 e1[]"}},
         1},
        {"all enemies",
         "CardDrawBehaviors",
         R"({"$type":"RelicsBhCardDrawBuff","card":"Spark","buff":"Weaken","target":"AllEnemy","count":{"count":2},"isEnd":true,"endTiming":"TurnEnd"})",
         2, 0,
         {{"cd:Spark", "hero[] atk10 e1[Weaken:2] e2[Weaken:2]"}, {"turn", "hero[] atk10 e1[] e2[]"}}},
    };
    for (const auto& s : scenarios) Play(s);
}

// A card step is written as "cu:" and a code, with an optional kind after it. A card without a
// kind plays as an attack: Slash grants nothing under the assist behaviour and does grant under
// the attack one. Here count is a bare number, not the object that RelicsBhBuff takes.
TEST(RelicBuffGrant, CardPlayBuffs) {
    // The player's grants add up and go back together: three plays of 2 make 6, and the turn end
    // removes all 6. The enemy variants never take back, so an end timing leaves Weaken where it
    // is. With the only enemy dead the play still spends a use, although nobody receives anything.
    const std::vector<Scenario> scenarios = {
        {"player buff on the named card; the end takes back every play's stacks",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhCardUsePlayerBuff","card":"Slash","buff":"Strength","count":2,"isEnd":true,"endTiming":"TurnEnd"})",
         1, 0,
         {{"cu:Guard", "hero[] atk10 e1[]"},
          {"cu:Slash", "hero[Strength:2] atk12 e1[]"},
          {"cu:Slash", "hero[Strength:4] atk14 e1[]"},
          {"cu:Slash", "hero[Strength:6] atk16 e1[]"},
          {"end:TurnEnd", "hero[] atk10 e1[]"}}},
        {"a card of another code does not use up the turn's use",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhCardUsePlayerBuff","card":"Slash","buff":"Strength","count":1,"usesPerTurn":1})",
         1, 0,
         {{"cu:Guard", "hero[] atk10 e1[]"}, {"cu:Slash", "hero[Strength:1] atk11 e1[]"}, {"cu:Slash", "hero[Strength:1] atk11 e1[]"}},
         1},
        {"a window of other cards takes nothing from another source",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhCardUsePlayerBuff","card":"Slash","buff":"Strength","count":1,"isEnd":true,"endTiming":"TurnEnd"})",
         1, 0,
         {{"give:hero:Strength:3", ""}, {"cu:Guard", ""}, {"end:TurnEnd", "hero[Strength:3] atk13 e1[]"}}},
        {"assist: skills and fortifies grant, attacks do not",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhAssistCardUsePlayerBuff","buff":"Strength","count":1,"isEnd":true,"endTiming":"TurnEnd"})",
         1, 0,
         {{"cu:Slash", "hero[] atk10 e1[]"},
          {"cu:Guard:Skill", "hero[Strength:1] atk11 e1[]"},
          {"cu:Wall:Fortify", "hero[Strength:2] atk12 e1[]"},
          {"end:TurnEnd", "hero[] atk10 e1[]"}}},
        {"enemies on the named card, never taken back",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhCardUseBuff","card":"Hex","buff":"Weaken","count":1,"endTiming":"TurnEnd"})",
         2, 0,
         {{"cu:Slash", "hero[] atk10 e1[] e2[]"},
          {"cu:Hex", "hero[] atk10 e1[Weaken:1] e2[Weaken:1]"},
          {"end:TurnEnd", "hero[] atk10 e1[Weaken:1] e2[Weaken:1]"}}},
        {"enemies on attack cards",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhAttackCardUseBuff","buff":"Weaken","count":2})",
         2, 0,
         {{"cu:Guard:Skill", "hero[] atk10 e1[] e2[]"}, {"cu:Slash", "hero[] atk10 e1[Weaken:2] e2[Weaken:2]"}}},
        {"no living enemy: nothing granted",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhCardUseBuff","card":"Hex","buff":"Weaken","count":1})",
         1, 0,
         {{"kill:e1", ""}, {"cu:Hex", "hero[] atk10 e1[]"}},
         1},
    };
    for (const auto& s : scenarios) Play(s);
}

// This behaviour keeps a count and grants once the count has reached the threshold. Its end timing
// restarts the count and opens the once-only gate again; it does not take stacks back, which is
// why Strength survives the "turn" steps. Its target key is targetType, where RelicsBhBuff uses
// target.
TEST(RelicBuffGrant, TurnCountBuff) {
    // In the first scenario the third play grants and the gate stops the fourth. After the turn,
    // "x2" brings the new count to 2 and the next play grants again, so 2 uses. Without an end
    // timing one draw before the battle end and one after it make the 2 that are needed. In the
    // ally scenario counts are kept per creature: b1's second play serves b1 alone, and the hero's
    // second play serves both, since b1 is still at its threshold.
    const std::vector<Scenario> scenarios = {
        {"third play of each turn, once per turn",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhTurnCountBuff","threshold":3,"buff":"Strength","count":1,"hasTriggeredOnce":true,"endTiming":"TurnEnd"})",
         1, 0,
         {{"cu:A", "hero[] atk10 e1[]"},
          {"cu:A", "hero[] atk10 e1[]"},
          {"cu:A", "hero[Strength:1] atk11 e1[]"},
          {"cu:A", "hero[Strength:1] atk11 e1[]"},
          {"turn", "hero[Strength:1] atk11 e1[]"},
          {"cu:A:x2", "hero[Strength:1] atk11 e1[]"},
          {"cu:A", "hero[Strength:2] atk12 e1[]"}},
         2},
        {"without gates every play at or above the threshold grants",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhTurnCountBuff","threshold":3,"buff":"Strength","count":1})",
         1, 0,
         {{"cu:A:x2", "hero[] atk10 e1[]"}, {"cu:A", "hero[Strength:1] atk11 e1[]"}, {"cu:A", "hero[Strength:2] atk12 e1[]"}}},
        {"fifth card drawn in a turn; the count restarts at the turn end",
         "CardDrawBehaviors",
         R"({"$type":"RelicsBhTurnCountBuff","countType":"CardDraw","threshold":5,"buff":"Strength","count":2,"endTiming":"TurnEnd"})",
         1, 0,
         {{"cd:A", ""}, {"cd:A", ""}, {"cd:A", ""}, {"cd:A", "hero[] atk10 e1[]"},
          {"cd:A", "hero[Strength:2] atk12 e1[]"},
          {"turn", "hero[Strength:2] atk12 e1[]"},
          {"cd:A", "hero[Strength:2] atk12 e1[]"}}},
        {"with no end timing the draw count runs on across battles",
         "CardDrawBehaviors",
         R"({"$type":"RelicsBhTurnCountBuff","countType":"CardDraw","threshold":2,"buff":"Strength","count":1})",
         1, 0,
         {{"cd:A", "hero[] atk10 e1[]"}, {"end:BattleEnd", ""}, {"bs", ""}, {"cd:A", "hero[Strength:1] atk11 e1[]"},
          {"cd:A", "hero[Strength:2] atk12 e1[]"}}},
        {"all enemies",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhTurnCountBuff","threshold":1,"targetType":"AllEnemy","buff":"Weaken","count":1,"usesPerTurn":1})",
         2, 0,
         {{"cu:A", "hero[] atk10 e1[Weaken:1] e2[Weaken:1]"}, {"cu:A", "hero[] atk10 e1[Weaken:1] e2[Weaken:1]"}}},
        {"allies by their own plays",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhTurnCountBuff","threshold":2,"targetType":"AllAllies","buff":"Strength","count":1})",
         1, 1,
         {{"cu:A:b1", "hero[] atk10 b1[] e1[]"},
          {"cu:A", "hero[] atk10 b1[] e1[]"},
          {"cu:A:b1", "hero[] atk10 b1[Strength:1] e1[]"},
          {"cu:A", "hero[Strength:1] atk11 b1[Strength:2] e1[]"}},
         2},
    };
    for (const auto& s : scenarios) Play(s);
}

TEST(RelicBuffGrant, TurnCountBuffPicksOneRandomEnemyFromTheInjectedSource) {
    struct Case {
        double roll;
        std::string expected;
    };
    // The roll runs over 0 to 100 and is shared evenly by the living enemies. With three of them
    // each owns about 33.3, so 0 picks e1, 50 picks e2 and 99.9 picks e3. The two outer values
    // also check that the ends of the range stay inside the list.
    for (const Case& c : std::vector<Case>{{0.0, "hero[] atk10 e1[Weaken:1] e2[] e3[]"},
                                           {50.0, "hero[] atk10 e1[] e2[Weaken:1] e3[]"},
                                           {99.9, "hero[] atk10 e1[] e2[] e3[Weaken:1]"}}) {
        RelicBattleFixture world(3);
        world.bindings.rolls.rolls = {c.roll};
        world.battle.battleRandom.Inject(BattleRoll::Relic, &world.bindings.rolls);
        // No count is written here, and one stack is expected: that is the field's default.
        auto relic = MakeRelic("Dice", {{"CardUseBehaviors",
                                         R"([{"$type":"RelicsBhTurnCountBuff","threshold":1,"targetType":"RandomEnemy","buff":"Weaken"}])"}});
        std::vector<std::unique_ptr<Card>> cards;
        Act(world, *relic, cards, "cu:A");
        // The battle holds only the address of the roll source, so it is detached again as soon as
        // the trigger is over.
        world.battle.battleRandom.Inject(BattleRoll::Relic, nullptr);
        EXPECT_EQ(State(world), c.expected);
        // One grant takes exactly one roll. An extra draw would shift the results of everything
        // that reads the same source afterwards.
        EXPECT_EQ(world.bindings.rolls.drawn, 1);
    }
}

// Two ways of scaling are tested: by how many living enemies hold a buff, and by how many
// different buffs the hero holds. Neither looks at the number of stacks: Weaken:5 on an enemy
// counts as one holder.
TEST(RelicBuffGrant, BuffsScaledByHeldBuffs) {
    // Two holders at 2 stacks each give 4; after e2 dies, one holder adds 2 and makes 6, all of it
    // removed at the turn end. In the last scenario three held buffs give 3. Strength is then a
    // held buff itself, so the next play counts four and reaches 7. That behaviour takes its
    // stacks back without isEnd being set, while the enemy-count one keeps them unless isEnd is
    // true.
    const std::vector<Scenario> scenarios = {
        {"two of three enemies hold the buff; the end takes back both firings' stacks",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhEnemyBuffCountPlayerBuff","enemyBuff":"Weaken","playerBuff":"Strength","stackPerEnemy":2,"isEnd":true,"endTiming":"TurnEnd"})",
         3, 0,
         {{"give:e1:Weaken:5", ""},
          {"give:e2:Weaken:1", ""},
          {"cu:A", "hero[Strength:4] atk14 e1[Weaken:5] e2[Weaken:1] e3[]"},
          {"kill:e2", ""},
          {"cu:A", "hero[Strength:6] atk16 e1[Weaken:5] e2[Weaken:1] e3[]"},
          {"end:TurnEnd", "hero[] atk10 e1[Weaken:5] e2[Weaken:1] e3[]"}}},
        {"no enemy holds it: nothing granted, a use counted",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhEnemyBuffCountPlayerBuff","enemyBuff":"Weaken","playerBuff":"Strength","usesPerBattle":1})",
         2, 0,
         {{"cu:A", "hero[] atk10 e1[] e2[]"}, {"give:e1:Weaken:1", ""}, {"cu:A", "hero[] atk10 e1[Weaken:1] e2[]"}},
         1},
        {"without isEnd the stacks stay",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhEnemyBuffCountPlayerBuff","enemyBuff":"Weaken","playerBuff":"Strength","endTiming":"TurnEnd"})",
         1, 0,
         {{"give:e1:Weaken:1", ""}, {"cu:A", "hero[Strength:1] atk11 e1[Weaken:1]"}, {"end:TurnEnd", "hero[Strength:1] atk11 e1[Weaken:1]"}}},
        {"held buffs count once each, harmful ones and its own included",
         "CardUseBehaviors",
         R"({"$type":"RelicsBhBuffCountBuff","buff":"Strength","stackPerBuff":1,"endTiming":"TurnEnd"})",
         1, 0,
         {{"cu:A", "hero[] atk10 e1[]"},
          {"give:hero:Weaken:2", ""},
          {"give:hero:Regeneration:1", ""},
          {"give:hero:Barrier:4", ""},
          {"cu:A", "hero[Weaken:2 Regeneration:1 Barrier:4 Strength:3] atk13 e1[]"},
          {"cu:A", "hero[Weaken:2 Regeneration:1 Barrier:4 Strength:7] atk17 e1[]"},
          {"end:TurnEnd", "hero[Weaken:2 Regeneration:1 Barrier:4] atk10 e1[]"}}},
    };
    for (const auto& s : scenarios) Play(s);
}

TEST(RelicBuffGrant, BuffTakeDamageHitsTheReceiverOfTheBuff) {
    RelicBattleFixture world(2);
    // With a waitTime of 0 the hit ends inside the call, so each task can be checked right after
    // it is returned.
    auto relic = MakeRelic("Spikes", {{"EnemyBuffTakeBehaviors",
                                       R"([{"$type":"RelicsBhBuffTakeDamage","targetBuff":"Poison","damageValue":50,"waitTime":0}])"}});
    Creature& e1 = *world.enemies[0];
    // The fixture shares its buffs as const, while the trigger takes a mutable reference; the cast
    // only bridges that.
    Buff& poison = const_cast<Buff&>(*world.battle.buffs.at("Poison"));
    Buff& weaken = const_cast<Buff&>(*world.battle.buffs.at("Weaken"));
    const float full = e1.CurrentHp();
    auto other = relic->ExecuteEnemyBuffTake(weaken, world.hero.get(), &e1, &world.battle, {});
    ASSERT_TRUE(other.IsCompletedSuccessfully());
    EXPECT_EQ(e1.CurrentHp(), full) << "another buff: no hit";
    auto hit = relic->ExecuteEnemyBuffTake(poison, world.hero.get(), &e1, &world.battle, {});
    ASSERT_TRUE(hit.IsCompletedSuccessfully());
    // Only a drop in HP is required, not a drop of exactly 50, so the test does not depend on how
    // damage is worked out on its way to the creature.
    EXPECT_LT(e1.CurrentHp(), full);
    EXPECT_EQ(world.battle.relicLog.RelicLines(), 1);
    // Setting HP to 0 imitates a receiver killed by the buff itself. The task must still succeed,
    // and the relic log must stay at its one line.
    e1.SetCurrentHp(0);
    auto dead = relic->ExecuteEnemyBuffTake(poison, world.hero.get(), &e1, &world.battle, {});
    ASSERT_TRUE(dead.IsCompletedSuccessfully());
    EXPECT_EQ(world.battle.relicLog.RelicLines(), 1) << "a receiver that died of the buff spends no use";
}

// A buff whose applied step waits for the test's gate (at once without one).
class BuffBhTestGate final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // The behaviour object is created from JSON inside the registry, so a test has no instance to
    // hand a gate to; a static pointer is the way in. It must be null or point to a living source,
    // and each test clears it before its local gate goes out of scope.
    static inline platform::async::CompletionSource<void>* Gate = nullptr;
    // The pointer is read when the step starts. A grant that is already waiting keeps its task
    // when the pointer changes later, which lets one grant wait while the next runs through.
    platform::async::Task<void> OnApplied(Buff&, platform::async::CancellationToken) const override {
        return Gate ? Gate->Task() : platform::async::Task<void>::CompletedTask();
    }
};
const tables::BehaviorClassInfo& BuffBhTestGate::StaticClass() {
    static const tables::BehaviorClassInfo info =
        tables::BehaviorClassBuilder<BuffBhTestGate>("BuffBhTestGate").Root(BuffBehavior::StaticRoot()).Build();
    return info;
}

// The buff behaviours with the gate among them, and the gate buff's template over them.
tables::BehaviorTypeRegistry& GateRegistry() {
    static tables::BehaviorTypeRegistry registry;
    // Initialising a static runs the registration exactly once, however many tests ask for the
    // registry. The flag exists only for that effect.
    static const bool registered = [] {
        RegisterBuffBehaviors(registry);
        registry.Register(BuffBhTestGate::StaticClass());
        return true;
    }();
    (void)registered;
    return registry;
}
std::shared_ptr<const Buff> GateBuff(tables::BehaviorTypeRegistry& registry) {
    // The braces zero the plain number fields, so those the gate buff does not set have a defined
    // value.
    tables::BuffRow row{};
    row.Id = 990;
    row.CodeName = "Gate";
    row.Behavior = R"({"$type":"BuffBhTestGate"})";
    // The registry goes in by address. It is a static in GateRegistry, so it outlives the buffs
    // that the tests build on it.
    return std::make_shared<const Buff>(std::move(row), TextResolver{}, &registry);
}

// The grant step on its own, guarded (a failure logged, 0 taken) and unguarded (the failure
// fails the task): its answer and the stacks, whether the buff step ends inside the call or later.
TEST(RelicBuffGrant, AGrantAnswersTheStacksTakenWhetherItsBuffStepEndsAtOnceWaitsOrFails) {
    // Step says what happens to the buff step or to the arguments, and End how the returned task
    // finishes. They are separate because the same failure ends differently by guard: a guarded
    // grant succeeds with 0 and one error line, an unguarded one is faulted and logs nothing.
    enum class Step { AtOnce, Waits, FailsAtOnce, FailsAfterAWait, Cancelled, NoReceiver, NoStacks };
    enum class End { Taken, Faulted, Cancelled };
    struct Case {
        const char* name;
        Step step;
        bool guarded;
        End end;
        int32_t taken;  // with End::Taken
        int errors;     // failure lines of the grant
    };
    const std::vector<Case> cases = {
        {"at once", Step::AtOnce, true, End::Taken, 3, 0},
        {"at once, unguarded", Step::AtOnce, false, End::Taken, 3, 0},
        {"after a wait", Step::Waits, true, End::Taken, 3, 0},
        {"after a wait, unguarded", Step::Waits, false, End::Taken, 3, 0},
        {"a failure at once is logged", Step::FailsAtOnce, true, End::Taken, 0, 1},
        {"a failure at once fails the unguarded grant", Step::FailsAtOnce, false, End::Faulted, 0, 0},
        {"a failure after a wait is logged", Step::FailsAfterAWait, true, End::Taken, 0, 1},
        {"a failure after a wait fails the unguarded grant", Step::FailsAfterAWait, false, End::Faulted, 0, 0},
        {"a cancellation is passed on, not logged", Step::Cancelled, true, End::Cancelled, 0, 0},
        {"no receiver", Step::NoReceiver, true, End::Taken, 0, 0},
        {"no stacks", Step::NoStacks, false, End::Taken, 0, 0},
    };
    tables::BehaviorTypeRegistry& registry = GateRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicBattleFixture world(1);
        Creature& foe = *world.enemies[0];
        auto buffTemplate = GateBuff(registry);

        platform::async::CompletionSource<void> gate;
        const bool waits = c.step == Step::Waits || c.step == Step::FailsAfterAWait;
        // The gate fails before the grant starts, so the buff step returns a task that is already
        // faulted. This covers the path without a wait; the later failure below covers the path
        // that resumes.
        if (c.step == Step::FailsAtOnce) gate.TrySetException(std::make_exception_ptr(std::runtime_error("broken step")));
        BuffBhTestGate::Gate = waits || c.step == Step::FailsAtOnce ? &gate : nullptr;
        platform::async::CancellationTokenSource cancel;
        // The token is cancelled beforehand and no gate is set, so the cancelled result has to
        // come from the token and not from the buff step. Even a guarded grant passes it on
        // instead of turning it into 0.
        if (c.step == Step::Cancelled) cancel.Cancel();
        Creature* receiver = c.step == Step::NoReceiver ? nullptr : &foe;
        const int32_t count = c.step == Step::NoStacks ? 0 : 3;

        log::LogCapture capture;
        // Only one arm of the choice runs, so the template is moved once. The guarded form also
        // takes a name, which opens its error line.
        auto grant = c.guarded ? RelicsBuffGrant::Grant("TestGrant", world.hero.get(), receiver, std::move(buffTemplate), nullptr,
                                                        cancel.Token(), count)
                               : RelicsBuffGrant::GrantUnguarded(world.hero.get(), receiver, std::move(buffTemplate), nullptr,
                                                                 cancel.Token(), count);
        if (waits) {
            // Checking that the grant is still open proves that it really waits. Completing the
            // gate then runs the rest of the grant on the spot, so its end can be checked without
            // a loop or a sleep.
            EXPECT_FALSE(grant.IsCompleted()) << "the grant waits for its buff step";
            if (c.step == Step::Waits) gate.TrySetResult();
            else gate.TrySetException(std::make_exception_ptr(std::runtime_error("broken step")));
        }
        // Cleared before the first ASSERT, since that may leave the test early and the static
        // pointer would then refer to a gate that no longer exists.
        BuffBhTestGate::Gate = nullptr;
        ASSERT_TRUE(grant.IsCompleted());
        switch (c.end) {
            case End::Taken:
                ASSERT_TRUE(grant.IsCompletedSuccessfully());
                EXPECT_EQ(grant.Result(), c.taken);
                // Stacks are compared only when nothing was logged. After a failed step the answer
                // is 0, and what the creature holds by then is not part of this check. With no
                // receiver the foe must hold 0 as well.
                if (c.errors == 0) {
                    EXPECT_EQ(RelicBattleFixture::Stack(foe, "Gate"), c.taken);
                }
                break;
            case End::Faulted: EXPECT_TRUE(grant.IsFaulted()); break;
            case End::Cancelled: EXPECT_TRUE(grant.IsCanceled()); break;
        }
        (void)grant.Exception();
        // The log is searched for this exact wording, with the grant's name in brackets, so a
        // change to the message has to be made here too.
        EXPECT_EQ(capture.Count(log::Level::Error, "[TestGrant] 버프 적용 중 예외: "), c.errors);
    }
}

// Grants to several receivers answer in receiver order, whether every buff step ends inside the
// call or they wait; a receiver that takes nothing answers 0 in its place, also when it comes
// after or between grants that wait.
TEST(RelicBuffGrant, GrantsToSeveralReceiversAnswerInReceiverOrder) {
    enum class Step { AtOnce, Waits, FailsAfterAWait };
    struct Case {
        const char* name;
        Step step;
        // The position matters, not only the set: {1, 0, -1} asks for the second enemy first and
        // expects {3, 3, 0} in that same order.
        std::vector<int> receivers;  // enemy indices, -1 for no receiver
        std::vector<int32_t> taken;
        int errors;
    };
    // The empty receiver moves through first, middle and last place because it finishes at once
    // while its neighbours wait. Answers collected in order of completion would put its 0 first:
    // {0, -1, 1} would give {0, 3, 3} and not {3, 0, 3}.
    const std::vector<Case> cases = {
        {"at once", Step::AtOnce, {-1, 0, 1}, {0, 3, 3}, 0},
        {"after a wait", Step::Waits, {-1, 0, 1}, {0, 3, 3}, 0},
        {"after a wait, the empty receiver between", Step::Waits, {0, -1, 1}, {3, 0, 3}, 0},
        {"after a wait, the empty receiver last", Step::Waits, {1, 0, -1}, {3, 3, 0}, 0},
        {"failures after a wait, each logged", Step::FailsAfterAWait, {-1, 0, 1}, {0, 0, 0}, 2},
        {"failures after a wait around the empty receiver", Step::FailsAfterAWait, {0, -1, 1}, {0, 0, 0}, 2},
    };
    tables::BehaviorTypeRegistry& registry = GateRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicBattleFixture world(2);
        auto buffTemplate = GateBuff(registry);
        platform::async::CompletionSource<void> gate;
        const bool waits = c.step != Step::AtOnce;
        // All buff steps share this one gate, so a single result or failure releases every waiting
        // grant.
        BuffBhTestGate::Gate = waits ? &gate : nullptr;
        log::LogCapture capture;
        std::vector<Creature*> receivers;
        for (const int index : c.receivers)
            receivers.push_back(index < 0 ? nullptr : world.enemies[static_cast<size_t>(index)].get());
        auto grants = RelicsBuffGrant::GrantAll("TestGrant", world.hero.get(), receivers, std::move(buffTemplate), nullptr, {}, 3);
        if (waits) {
            EXPECT_FALSE(grants.IsCompleted()) << "the grants wait for their buff steps";
            if (c.step == Step::Waits) gate.TrySetResult();
            else gate.TrySetException(std::make_exception_ptr(std::runtime_error("broken step")));
        }
        BuffBhTestGate::Gate = nullptr;
        // The combined task succeeds even when each buff step failed, because every grant is
        // guarded on its own and answers 0.
        ASSERT_TRUE(grants.IsCompletedSuccessfully());
        EXPECT_EQ(grants.Result(), c.taken);
        // Three receivers and two error lines: the empty receiver never reaches a buff step, so it
        // has nothing to log.
        EXPECT_EQ(capture.Count(log::Level::Error, "[TestGrant] 버프 적용 중 예외: "), c.errors);
    }
}

// A recorded grant writes what each receiver took into the ledger when its grants finish: inside
// the call when they end there, only after the wait otherwise.
TEST(RelicBuffGrant, ARecordedGrantWritesTheLedgerWhenItsGrantsFinish) {
    // Two independent switches, the target and the wait, are tried in all four combinations, since
    // the player and the enemies are chosen differently but have to be recorded alike.
    struct Case {
        const char* name;
        bool toPlayer;
        bool waits;
    };
    const std::vector<Case> cases = {
        {"to the player at once", true, false},
        {"to the player after a wait", true, true},
        {"to the enemies at once", false, false},
        {"to the enemies after a wait", false, true},
    };
    tables::BehaviorTypeRegistry& registry = GateRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicBattleFixture world(2);
        world.enemies[1]->SetCurrentHp(0);  // not alive: not a receiver
        auto buffTemplate = GateBuff(registry);
        platform::async::CompletionSource<void> gate;
        BuffBhTestGate::Gate = c.waits ? &gate : nullptr;
        // The ledger is passed by reference and may be written after the call has returned, so it
        // has to live until the grant has finished.
        RelicsGrantLedger ledger;
        auto grant = RelicsBuffGrant::GrantRecorded("TestGrant", &world.battle, c.toPlayer, std::move(buffTemplate), nullptr, {}, 2, ledger);
        if (c.waits) {
            EXPECT_FALSE(grant.IsCompleted());
            EXPECT_TRUE(ledger.Empty()) << "nothing is recorded before the grants finish";
            gate.TrySetResult();
        }
        BuffBhTestGate::Gate = nullptr;
        ASSERT_TRUE(grant.IsCompletedSuccessfully());
        // The dead second enemy leaves the first as the only possible taker when the grant goes to
        // the enemies.
        Creature* taker = c.toPlayer ? static_cast<Creature*>(world.hero.get()) : world.enemies[0].get();
        EXPECT_EQ(ledger.Of(taker), 2);
        // The total equals the taker's share, so nobody else was recorded. Together with the stack
        // check below it shows that ledger and creature agree, which a later take-back relies on.
        EXPECT_EQ(ledger.Total(), 2);
        EXPECT_FALSE(ledger.Holds(world.enemies[1].get()));
        EXPECT_EQ(RelicBattleFixture::Stack(*taker, "Gate"), 2);
    }
}

// Grants to the enemies one after another on one ledger record each grant's own receivers: an
// enemy that died between them is owed only the first, and a grant made while an earlier one
// still waits records beside it, never over it.
TEST(RelicBuffGrant, RecordedGrantsToTheEnemiesInTurnEachRecordTheirOwnReceivers) {
    // The same two grants, 2 stacks and then 3, are made on one ledger. Only the moment at which
    // the first one finishes differs, and the final record must be the same.
    struct Case {
        const char* name;
        bool firstWaits;
    };
    const std::vector<Case> cases = {
        {"both at once", false},
        {"the second while the first waits", true},
    };
    tables::BehaviorTypeRegistry& registry = GateRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicBattleFixture world(2);
        auto buffTemplate = GateBuff(registry);
        platform::async::CompletionSource<void> gate;
        RelicsGrantLedger ledger;
        BuffBhTestGate::Gate = c.firstWaits ? &gate : nullptr;
        // The template is copied and not moved here, because the second grant needs it as well.
        auto first = RelicsBuffGrant::GrantRecorded("TestGrant", &world.battle, false, buffTemplate, nullptr, {}, 2, ledger);
        // Clearing the pointer now affects the second grant only; the first already holds the
        // gate's task if it waits.
        BuffBhTestGate::Gate = nullptr;
        EXPECT_EQ(first.IsCompleted(), !c.firstWaits);
        // The second enemy was alive when the first grant chose its receivers, so that grant still
        // counts for it. The second grant, made after this line, passes it over.
        world.enemies[1]->SetCurrentHp(0);  // dies between the grants
        auto second = RelicsBuffGrant::GrantRecorded("TestGrant", &world.battle, false, buffTemplate, nullptr, {}, 3, ledger);
        ASSERT_TRUE(second.IsCompletedSuccessfully());
        // When the first grant waits, only the 3 of the second are recorded so far; otherwise 2 +
        // 3 = 5 are.
        EXPECT_EQ(ledger.Of(world.enemies[0].get()), c.firstWaits ? 3 : 5) << "the second grant is recorded at once";
        // The dead enemy appears in the ledger only through the first grant, so it is missing for
        // as long as that grant waits.
        EXPECT_EQ(ledger.Holds(world.enemies[1].get()), !c.firstWaits);
        if (c.firstWaits) gate.TrySetResult();
        ASSERT_TRUE(first.IsCompletedSuccessfully());
        // The late record adds its 2 to the 3 already there. Replacing the entry would leave 2 and
        // lose track of three stacks the enemy really has.
        EXPECT_EQ(ledger.Of(world.enemies[0].get()), 5);
        EXPECT_EQ(ledger.Of(world.enemies[1].get()), 2);
        // 5 for the living enemy and 2 for the one that died between the grants make 7, in
        // whichever order the two were written.
        EXPECT_EQ(ledger.Total(), 7);
    }
}

}  // namespace
}  // namespace cb::domain::test
