// Actions on a creature with a visual: the hit lands at the lunge, the turn waits for the motion
// to end, and an attacker destroyed mid-motion does not hold the turn for ever.

#include <gtest/gtest.h>

#include <stdexcept>

#include "domain/buff/Buff.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/domain/graph/enemy/GraphFixture.h"

namespace cb::domain::graphtest {
namespace {

// Runs graph actions for an enemy that has a headless view, so a motion takes clock time. Each
// test starts an action, looks at the task and the hero's HP while the motion is pending, then
// drains the clock and looks again. Nothing moves until RunUntilIdle is called, which is what
// makes the mid-motion checks repeatable.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        battle.AddHero();
        // The graph starts at "n", whose only exit is itself, so this enemy attacks whenever it
        // acts. "b" loops on itself too and is not reachable from "n".
        def = Load(Doc(R"({"id": "n", "$type": "AttackNode", "out": ["n"]}, {"id": "b", "$type": "BuffNode", "Buff": "Strength", "out": ["b"]})",
                       "n"));
        // Built by hand because MakeEnemy gives its enemies no view, and without one there is no
        // motion to wait for.
        enemy = std::make_unique<Enemy>(std::make_unique<FakeBuffList>());
        enemy->Construct(&battle);
        enemy->SetView(view.View());
        enemy->Initialize();
        (void)enemy->Spawn("E");
        // The definition's own root is used, not a CloneForInstance copy as in MakeEnemy, so every
        // enemy given def->Root in one test shares that selector.
        enemy->SetRootSelector(def->Root);
        battle.enemies.push_back(enemy.get());
    }
    // A creature's move as a turn starts it: its intent shown and taken back, then performed.
    static platform::async::Task<void> Act(Enemy& actor, const platform::async::CancellationToken& turn = {}) {
        (void)actor.SetProphesy();
        actor.RemoveProphesy();
        // The task goes back to the caller still pending, where Turn would drop it. NextBehavior
        // is not called here either, so the graph is not advanced between calls.
        return actor.ExecuteBehaviorAsync(turn);
    }

    // Members are destroyed from the bottom up: the enemy goes first, while the view and battle it
    // points to still exist, and the clock goes before the loop it was built on. Keep this order
    // when adding members.
    CombatBindings bindings;
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    GraphBattle battle;
    HeadlessCreatureView view;
    std::shared_ptr<EnemyDefinition> def;
    std::unique_ptr<Enemy> enemy;
};

TEST_F(MotionTest, TheHitLandsAtTheLungeAndTheTurnWaitsForTheMotion) {
    auto acting = Act(*enemy);
    EXPECT_FALSE(acting.IsCompleted());
    EXPECT_EQ(battle.hero->CurrentHp(), 100.0f) << "no hit before the lunge";
    // Plays the whole motion, lunge and return, so the hit, the end of the task and the idle state
    // can all be checked after it.
    clock.RunUntilIdle();
    EXPECT_TRUE(acting.IsCompleted());
    EXPECT_LT(battle.hero->CurrentHp(), 100.0f);
    EXPECT_EQ(enemy->GetCreatureHandler().Current(), enemy->IdleState.get()) << "back to idle";
}

TEST_F(MotionTest, EachAttackOfOneEnemyLandsOneHitOfItsOwnAndEnds) {
    // The attack state is the creature's own and serves every attack: one motion's handlers and
    // wait are gone once it ended, so the next lands exactly its own hit.
    float hp = battle.hero->CurrentHp();
    float firstDamage = 0;
    for (int attack = 0; attack < 3; ++attack) {
        SCOPED_TRACE(attack);
        auto acting = Act(*enemy);
        ASSERT_FALSE(acting.IsCompleted());
        clock.RunUntilIdle();
        ASSERT_TRUE(acting.IsCompleted());
        EXPECT_FALSE(acting.IsFaulted());
        // Damage is the drop since the previous attack, not since 100. If one hit takes d, a
        // handler left over from the first attack would make the second drop 2d and fail the
        // comparison with firstDamage.
        const float damage = hp - battle.hero->CurrentHp();
        if (attack == 0) firstDamage = damage;
        EXPECT_GT(damage, 0.0f);
        EXPECT_EQ(damage, firstDamage) << "one hit per attack";
        hp = battle.hero->CurrentHp();
        EXPECT_EQ(enemy->GetCreatureHandler().Current(), enemy->IdleState.get());
    }
}

TEST_F(MotionTest, AnAttackerDestroyedMidMotionEndsItsTurn) {
    auto acting = Act(*enemy);
    ASSERT_FALSE(acting.IsCompleted());
    // Destroy ends the creature but the object stays alive in the fixture, so the pointer in
    // battle.enemies remains valid while the clock runs.
    enemy->Destroy();
    clock.RunUntilIdle();
    EXPECT_TRUE(acting.IsCompleted());
    EXPECT_FALSE(acting.IsFaulted());
}

TEST_F(MotionTest, ATurnCancelledMidMotionEndsWithoutWaitingForTheLunge) {
    platform::async::CancellationTokenSource turn;
    auto acting = Act(*enemy, turn.Token());
    ASSERT_FALSE(acting.IsCompleted());
    turn.Cancel();
    // Checked before the clock runs at all, so only the cancellation can have completed the task.
    // It ends normally, not as a fault.
    EXPECT_TRUE(acting.IsCompleted()) << "the cancellation ends the wait at once";
    EXPECT_FALSE(acting.IsFaulted());
    EXPECT_EQ(battle.hero->CurrentHp(), 100.0f) << "no hit before the lunge";
}

TEST_F(MotionTest, AHitDueAfterTheTurnWasCancelledNeverLands) {
    // The hit belongs to the attack that was cut short: once its turn has ended, the lunge the
    // creature still plays out reaches nothing of it.
    platform::async::CancellationTokenSource turn;
    auto acting = Act(*enemy, turn.Token());
    ASSERT_FALSE(acting.IsCompleted());
    turn.Cancel();
    ASSERT_TRUE(acting.IsCompleted());
    // Lets the rest of the abandoned motion play, including the moment its hit would have landed.
    clock.RunUntilIdle();
    EXPECT_EQ(battle.hero->CurrentHp(), 100.0f);

    // The next attack lands its own hit, once.
    auto next = Act(*enemy);
    clock.RunUntilIdle();
    ASSERT_TRUE(next.IsCompleted());
    EXPECT_FALSE(next.IsFaulted());
    const float afterOne = battle.hero->CurrentHp();
    EXPECT_LT(afterOne, 100.0f);
    auto third = Act(*enemy);
    clock.RunUntilIdle();
    // With d per hit, HP goes 100, 100-d, 100-2d and both drops match. A hit surviving from the
    // cancelled attack would land with the next one, giving drops of 2d and then d.
    EXPECT_EQ(100.0f - afterOne, afterOne - battle.hero->CurrentHp()) << "one hit per attack";
}

TEST_F(MotionTest, ABuffCastPlaysOutOnTheClockAndACasterFreedMidCastLeavesNothingBehind) {
    // The battle serves no buff templates by default. This one answers any code with a fresh buff
    // carrying that code.
    battle.buffTemplates = [](std::string_view code) {
        ::cb::tables::BuffRow row;
        row.Id = 1;
        row.CodeName = std::string(code);
        return std::make_shared<const Buff>(std::move(row));
    };
    auto buffDef = Load(Doc(R"({"id": "b", "$type": "BuffNode", "Buff": "Strength", "out": ["b"]})", "b"));
    for (const bool freedMidCast : {false, true}) {
        SCOPED_TRACE(freedMidCast ? "freed mid-cast" : "played out");
        // Declared before the caster so that it outlives it. The caster is also kept out of
        // battle.enemies, so freeing it leaves no dangling pointer in the room.
        HeadlessCreatureView casterView;
        auto caster = std::make_unique<Enemy>(std::make_unique<FakeBuffList>());
        caster->Construct(&battle);
        caster->SetView(casterView.View());
        caster->Initialize();
        (void)caster->Spawn("C");
        caster->SetRootSelector(buffDef->Root);
        auto acting = Act(*caster);
        EXPECT_TRUE(acting.IsCompleted()) << "the turn does not wait for the cast";
        EXPECT_EQ(caster->GetCreatureHandler().Current(), caster->BuffState.get()) << "the cast plays";
        if (freedMidCast) {
            caster->Destroy();
            caster.reset();
            // Any step of the cast still queued would run here, after the caster's memory is gone.
            // There is no state left to inspect, so the pass ends with getting through this call.
            clock.RunUntilIdle();
            continue;
        }
        clock.RunUntilIdle();
        EXPECT_EQ(caster->GetCreatureHandler().Current(), caster->IdleState.get()) << "back to idle";
        // A second cast plays and ends as the first.
        (void)Act(*caster);
        EXPECT_EQ(caster->GetCreatureHandler().Current(), caster->BuffState.get());
        clock.RunUntilIdle();
        EXPECT_EQ(caster->GetCreatureHandler().Current(), caster->IdleState.get());
    }
}

// With no view the attack runs to its end inside the call, and the clock is never driven. A turn
// cancelled beforehand still lands its hit, unlike one cancelled while a motion is pending.
TEST_F(MotionTest, WithoutAVisualTheAttackEndsAtOnceWithItsHitAndBackToIdle) {
    for (bool cancelledBefore : {false, true}) {
        SCOPED_TRACE(cancelledBefore ? "the turn cancelled beforehand" : "a live turn");
        auto plain = std::make_unique<Enemy>(std::make_unique<FakeBuffList>());
        plain->Construct(&battle);
        plain->Initialize();
        (void)plain->Spawn("P");
        plain->SetRootSelector(def->Root);
        // Read on each pass, because the hero keeps the damage of the pass before.
        const float before = battle.hero->CurrentHp();
        platform::async::CancellationTokenSource turn;
        if (cancelledBefore) turn.Cancel();
        auto acting = Act(*plain, turn.Token());
        EXPECT_TRUE(acting.IsCompleted());
        EXPECT_FALSE(acting.IsFaulted());
        EXPECT_LT(battle.hero->CurrentHp(), before) << "the hit landed";
        EXPECT_EQ(plain->GetCreatureHandler().Current(), plain->IdleState.get());
    }
}

TEST_F(MotionTest, WithoutAVisualEachAttackLandsOneHitAndAHitThatThrowsFailsOnlyItsOwnTurn) {
    // The motion that ends at once keeps its handlers for the call only: a turn that failed in
    // its hit leaves none behind, and every later attack lands exactly its own hit.
    auto plain = std::make_unique<Enemy>(std::make_unique<FakeBuffList>());
    plain->Construct(&battle);
    plain->Initialize();
    (void)plain->Spawn("P");
    plain->SetRootSelector(def->Root);
    bool throwOnHit = false;
    // Throws from inside the hit, while the hero's damage is being announced. The flag is captured
    // by reference, so each case can switch the failure on or off without subscribing again.
    auto breaking = battle.hero->OnTakeDamage.Subscribe([&throwOnHit](Creature&, Creature*, int32_t, bool) {
        if (throwOnHit) throw std::runtime_error("hit broke");
    });
    struct Case {
        const char* name;
        bool throws;
    };
    float hp = battle.hero->CurrentHp();
    float oneHit = 0;
    for (const Case c : {Case{"a first attack", false}, Case{"a hit that throws", true}, Case{"the next attack", false},
                         Case{"one more", false}}) {
        SCOPED_TRACE(c.name);
        throwOnHit = c.throws;
        auto acting = Act(*plain);
        ASSERT_TRUE(acting.IsCompleted()) << "nothing to wait on";
        // The exception is stored in the task and does not escape Act, so the loop can go on to
        // the next case.
        EXPECT_EQ(acting.IsFaulted(), c.throws);
        if (c.throws) {
            EXPECT_THROW(std::rethrow_exception(acting.Exception()), std::runtime_error);
        }
        const float damage = hp - battle.hero->CurrentHp();
        hp = battle.hero->CurrentHp();
        // Holds for the throwing case too: the HP is already reduced when the subscriber throws.
        EXPECT_GT(damage, 0.0f);
        // Zero means no hit measured yet, so the first attack sets the amount all later ones must
        // match exactly, including the one right after the failure.
        if (oneHit == 0) oneHit = damage;
        EXPECT_EQ(damage, oneHit) << "one hit per attack";
        if (!c.throws) {
            EXPECT_EQ(plain->GetCreatureHandler().Current(), plain->IdleState.get()) << "back to idle";
        }
    }
}

}  // namespace
}  // namespace cb::domain::graphtest
