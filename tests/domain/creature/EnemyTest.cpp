// The enemy: intents with the generation guard, combos, the damage-floor idle action, the round
// cycle, hits, death, and awaits that outlive the enemy.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "domain/creature/DamageFloorIdleAction.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/ICameraController.h"
#include "domain/creature/IEnemyAction.h"
#include "domain/creature/IEnemyIntent.h"
#include "domain/creature/IMovePicker.h"
#include "platform/async/Async.h"
#include "platform/async/FramePoolPoison.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::MakeCreature;
using test::RecordingBattle;

// Writes each call into a log that the test shares between its actions, so one list shows the
// order of calls across all of them. The log is held by reference and must outlive the action.
class FakeAction : public IEnemyAction {
public:
    FakeAction(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void PerformProphesy(Creature&, IBattleContext*) override { log_.push_back("prophesy " + name_); }
    void PerformRemoveProphesy(Creature&, BattleSidesFacet*) override { log_.push_back("remove " + name_); }
    // Returns a finished task, so an execution built on it ends within the call and needs no run
    // of the loop. The log line also tells whether the creature was still alive.
    platform::async::Task<void> PerformExecuteAsync(Creature& creature, IBattleContext*, platform::async::CancellationToken) override {
        log_.push_back("execute " + name_ + (creature.IsAlive() ? "" : " (dead)"));
        return platform::async::Task<void>::CompletedTask();
    }
    // A single action lists itself, while a combo lists its children and not itself. It goes one
    // level deep: a child that has children of its own is added as it stands.
    void AppendBehaviors(std::vector<IEnemyAction*>& out) override {
        if (children.empty()) {
            out.push_back(this);
        } else {
            out.insert(out.end(), children.begin(), children.end());
        }
    }
    core::IconSpritePtr GetIcon(IBattleContext*) const override { return nullptr; }
    std::string GetDisplayScript(Creature&, IBattleContext*) const override { return name_; }
    std::string DisplayName(IBattleContext*) const override { return name_; }
    std::string Description(IBattleContext*) const override { return name_ + " description"; }
    // Plain pointers to actions owned by the test. Leaving this empty is what makes the action a
    // single one.
    std::vector<IEnemyAction*> children;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// An attack that can tell whether the damage floor would leave it nothing to deal. Here the answer
// is a switch that starts out as yes.
class CappedAttack final : public FakeAction, public IDamageFloorSuppressible {
public:
    using FakeAction::FakeAction;
    bool IsSuppressedByDamageFloor(Creature&, IBattleContext*) const override { return suppressed; }
    // The base action is asked through this method, so a caller holding an IEnemyAction can reach
    // the floor question without a cast.
    const IDamageFloorSuppressible* AsDamageFloorSuppressible() const override { return this; }
    bool suppressed = true;
};

// Walks a fixed list of actions: Pick gives the one at the cursor, Advance moves on.
class ListPicker final : public IMovePicker {
public:
    std::vector<IEnemyAction*> actions;
    int picks = 0;
    IEnemyAction* Pick(const MoveContext& context) override {
        ++picks;
        // The position is kept in the enemy's state under this picker's address and not in the
        // picker itself, so several enemies can share one picker and each keeps its own place.
        int& cursor = context.State->Get<int>(this);
        // The remainder wraps the cursor round the list: with two actions, cursor 2 gives the
        // first again. An empty list gives null, which also avoids dividing by zero.
        return actions.empty() ? nullptr : actions[static_cast<size_t>(cursor) % actions.size()];
    }
    // Pick leaves the cursor alone, so picking repeatedly gives the same action until this is
    // called.
    void Advance(const MoveContext& context) override { ++context.State->Get<int>(this); }
    // Gives itself and not a copy, so a test that changes the list afterwards changes it for every
    // enemy already using this picker.
    IMovePicker* CloneForInstance() override { return this; }
};

// Stands for a move graph that fails while choosing, before there is any action to preview.
class ThrowingPicker final : public IMovePicker {
public:
    IEnemyAction* Pick(const MoveContext&) override { throw std::runtime_error("no move"); }
    void Advance(const MoveContext&) override {}
    IMovePicker* CloneForInstance() override { return this; }
};

// Remembers what it was told to show and whether it was released. Release just sets a flag and
// frees nothing, so a test can still inspect the marker afterwards.
class FakeIntent final : public IEnemyIntent {
public:
    int stackIndex = -1, total = -1;
    IEnemyAction* behavior = nullptr;
    bool released = false;
    bool visible = true;
    void Set(Creature&, IEnemyAction& action, int index, int count) override {
        behavior = &action;
        stackIndex = index;
        total = count;
    }
    void Release() override { released = true; }
    void SetVisible(bool value) override { visible = value; }
};

// Markers arrive when the test says so; a cancelled creation ends the wait (unless the factory
// is told to ignore the token, like a careless implementation).
class HeldFactory final : public IEnemyIntentFactory {
public:
    // One creation still waiting for its marker, together with the registration that lets a
    // cancelled token end the wait.
    struct Pending {
        platform::async::CompletionSource<IEnemyIntent*> source;
        std::unique_ptr<platform::async::CancellationRegistration> registration;
    };
    // Owns every marker handed out, so the pointers an enemy or a test holds stay valid until this
    // list is cleared.
    std::vector<std::unique_ptr<FakeIntent>> made;
    std::vector<std::shared_ptr<Pending>> pending;
    bool honourToken = true;
    bool immediate = false;

    platform::async::Task<IEnemyIntent*> Create(std::string, platform::async::CancellationToken ct) override {
        // The marker is made at the time of the call even when its delivery is held back, so the
        // size of this list counts the calls to Create.
        made.push_back(std::make_unique<FakeIntent>());
        FakeIntent* marker = made.back().get();
        if (immediate) return platform::async::Task<IEnemyIntent*>::FromResult(marker);
        auto entry = std::make_shared<Pending>();
        if (honourToken) {
            // The callback captures the completion source and not the entry. The entry owns the
            // registration, so capturing the entry would form a ring of references that keeps it
            // alive.
            entry->registration = std::make_unique<platform::async::CancellationRegistration>(
                ct.Register([source = entry->source]() mutable { source.TrySetCanceled(); }));
        }
        pending.push_back(entry);
        return entry->source.Task();
    }
    // Delivers every pending marker, in order.
    void DeliverAll() {
        // The list is emptied before the first delivery because completing a source can resume an
        // enemy that asks for its next marker, which adds to pending again.
        auto all = std::move(pending);
        pending.clear();
        // Takes the pending entries to belong to the latest markers: with five made and two
        // pending, they get made[3] and made[4]. The Try form does nothing to a source that was
        // already cancelled.
        for (size_t i = 0; i < all.size(); ++i) all[i]->source.TrySetResult(made[made.size() - all.size() + i].get());
    }
};

class ShakeCamera final : public ICameraController {
public:
    std::vector<bool> shakes;
    void Shake(bool isLeft) override { shakes.push_back(isLeft); }
    bool IsAlive() const override { return true; }
    float WorldUiScale(const Vector3&) const override { return 1; }
};

class EnemyBattle final : public RecordingBattle {
public:
    HeldFactory factory;
    ShakeCamera camera;
    std::vector<std::string> triggers;
    // The interface asks for a pointer that can be changed from a const method, while the test
    // needs the factory as a plain member that it can set up.
    IEnemyIntentFactory* IntentFactory() const override { return const_cast<HeldFactory*>(&factory); }
    ICameraController* Camera() const override { return const_cast<ShakeCamera*>(&camera); }
    void EmitEnemyTakeDamage(int32_t damage, Creature*) override { triggers.push_back("enemy took " + std::to_string(damage)); }
};

class EnemyTest : public ::testing::Test {
protected:
    // The enemy is made in the body, when the battle, the picker and the log all exist. Being the
    // last member, it is also destroyed before any of them.
    EnemyTest() {
        enemy = MakeEnemy();
    }
    std::unique_ptr<Enemy> MakeEnemy() {
        auto made = std::make_unique<Enemy>();
        made->EnemyTypeCode = "Slime";
        made->BehavioralProphesyRef = "Battle/Intent";
        made->Construct(&battle);
        // The selector is in place before Initialize and Spawn, so the enemy has a picker from the
        // start. A test may still replace it later.
        made->SetRootSelector(picker.CloneForInstance());
        made->Initialize();
        (void)made->Spawn("Slime");
        return made;
    }
    // The enemies pick the one action, and their markers come at once.
    void PickOnly(IEnemyAction& action) {
        // Replaces the list for every enemy of the fixture, because they share the one picker. The
        // action must outlive its use by them.
        picker.actions = {&action};
        battle.factory.immediate = true;
    }
    CombatBindings bindings;
    platform::loop::FrameLoop loop{60};
    // Drives the loop without real time. Tests with held markers run it until idle so that the
    // waiting displays can finish.
    platform::loop::VirtualClock clock{loop};
    EnemyBattle battle;
    ListPicker picker;
    std::vector<std::string> log;
    std::unique_ptr<Enemy> enemy;
};

TEST_F(EnemyTest, EachThreadSeesOnlyTheSchedulerItBound) {
    ASSERT_NE(platform::async::Scheduler::Current(), nullptr);
    // Starts as this thread's scheduler, so finding null afterwards proves that the worker really
    // wrote its own answer.
    platform::async::Scheduler* schedulerThere = platform::async::Scheduler::Current();
    std::thread worker([&] { schedulerThere = platform::async::Scheduler::Current(); });
    // The join comes before the read below, so the two threads do not touch the variable at the
    // same time.
    worker.join();
    EXPECT_EQ(schedulerThere, nullptr);
}

TEST_F(EnemyTest, SetProphesyTwiceLeavesOneSetOfMarkersForTheSameAction) {
    FakeAction strike("strike", log);
    picker.actions = {&strike};
    battle.factory.immediate = true;
    (void)enemy->SetProphesy();
    (void)enemy->SetProphesy();
    ASSERT_EQ(enemy->Prophesies().size(), 1u);
    EXPECT_EQ(enemy->CurrentBehavior(), &strike);
    // The second call withdraws the first display before it shows its own, which the "remove
    // strike" between the two previews confirms.
    EXPECT_TRUE(battle.factory.made[0]->released);
    EXPECT_FALSE(battle.factory.made[1]->released);
    EXPECT_EQ(log, (std::vector<std::string>{"prophesy strike", "remove strike", "prophesy strike"}));
}

// The combo is picked as one action but is shown by its children: the first marker gets index 0 of
// 3, the last one index 2 of 3.
TEST_F(EnemyTest, AComboShowsOneMarkerPerChildInStackOrder) {
    FakeAction a("a", log), b("b", log), c("c", log), combo("combo", log);
    combo.children = {&a, &b, &c};
    picker.actions = {&combo};
    battle.factory.immediate = true;
    (void)enemy->SetProphesy();
    ASSERT_EQ(enemy->Prophesies().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The cast holds because the only factory of this fixture makes FakeIntent markers.
        auto* marker = static_cast<FakeIntent*>(enemy->Prophesies()[static_cast<size_t>(i)]);
        EXPECT_EQ(marker->stackIndex, i);
        EXPECT_EQ(marker->total, 3);
    }
    EXPECT_EQ(static_cast<FakeIntent*>(enemy->Prophesies()[1])->behavior, &b);
    enemy->SetOverheadUiVisible(false);
    EXPECT_FALSE(static_cast<FakeIntent*>(enemy->Prophesies()[2])->visible);
}

// Withdraws a display that is still waiting for its first of two markers. The display has to end
// by itself and put nothing up.
TEST_F(EnemyTest, RemoveWhileMarkersArePendingReleasesEveryOneOfThem) {
    FakeAction a("a", log), b("b", log), combo("combo", log);
    combo.children = {&a, &b};
    picker.actions = {&combo};
    auto showing = enemy->SetProphesy();
    enemy->RemoveProphesy();
    battle.factory.DeliverAll();
    // Lets the waiting display resume and notice that it has been replaced, before anything is
    // checked.
    clock.RunUntilIdle();
    EXPECT_TRUE(showing.IsCompleted());
    EXPECT_TRUE(enemy->Prophesies().empty());
    // The markers of a combo are asked for one after another, so a display that ends after its
    // first wait does not ask for the second.
    ASSERT_EQ(battle.factory.made.size(), 1u) << "the stale call stops after its first marker";
    EXPECT_TRUE(battle.factory.made[0]->released);
    EXPECT_EQ(enemy->CurrentBehavior(), &combo) << "the action stays picked";
}

// Two displays of the same action wait at once and both get their markers. The one started last
// keeps its marker, and the other releases what it receives.
TEST_F(EnemyTest, ANewerDisplayWinsOverAnOlderOneStillWaiting) {
    FakeAction strike("strike", log);
    picker.actions = {&strike};
    auto older = enemy->SetProphesy();
    auto newer = enemy->SetProphesy();
    battle.factory.DeliverAll();
    clock.RunUntilIdle();
    ASSERT_EQ(enemy->Prophesies().size(), 1u);
    EXPECT_EQ(enemy->Prophesies()[0], battle.factory.made[1].get());
    EXPECT_TRUE(battle.factory.made[0]->released);
}

TEST_F(EnemyTest, ANewerDisplayOfAnotherMoveShowsOnlyItsOwnActions) {
    // The older display of a three-part combo is still waiting for its first marker when a
    // single attack replaces it: the newer one's marker must show the attack alone, and the
    // older must place nothing from the list the newer one refilled.
    FakeAction a("a", log), b("b", log), c("c", log), combo("combo", log), strike("strike", log);
    combo.children = {&a, &b, &c};
    picker.actions = {&combo};
    auto older = enemy->SetProphesy();
    // Swaps the list without moving the cursor, so the next pick gives the strike at the same
    // position.
    picker.actions = {&strike};
    auto newer = enemy->SetProphesy();
    battle.factory.DeliverAll();
    clock.RunUntilIdle();
    EXPECT_TRUE(older.IsCompleted());
    EXPECT_TRUE(newer.IsCompleted());
    ASSERT_EQ(enemy->Prophesies().size(), 1u);
    auto* shown = static_cast<FakeIntent*>(enemy->Prophesies()[0]);
    EXPECT_EQ(shown->behavior, &strike);
    EXPECT_EQ(shown->stackIndex, 0);
    EXPECT_EQ(shown->total, 1);
    ASSERT_EQ(battle.factory.made.size(), 2u) << "the stale display stops after its first marker";
    EXPECT_TRUE(battle.factory.made[0]->released);
}

TEST_F(EnemyTest, ACappedAttackThatWouldDealNothingBecomesTheIdleAction) {
    CappedAttack capped("capped", log);
    picker.actions = {&capped};
    battle.factory.immediate = true;
    (void)enemy->SetProphesy();
    // The swap happens while the move is being shown, so the player sees the idle action in
    // advance and the same one is then executed.
    EXPECT_EQ(enemy->CurrentBehavior(), &DamageFloorIdleAction::Instance());
    ASSERT_EQ(enemy->Prophesies().size(), 1u);
    (void)enemy->ExecuteBehaviorAsync(platform::async::CancellationToken::None());
    // Checked first because back() on an empty list would be undefined behaviour.
    ASSERT_FALSE(battle.log.lines.empty());
    EXPECT_EQ(battle.log.lines.back(), "action  " + DamageFloorIdleAction::Instance().DisplayName(&battle));
    EXPECT_TRUE(std::find(log.begin(), log.end(), "execute capped") == log.end());
}

// Throws from the step a test names, or ends its execution when the gate does.
class TroubledAction final : public FakeAction {
public:
    using FakeAction::FakeAction;
    enum class Throws { Nothing, Prophesy, Execute };
    Throws throws = Throws::Nothing;
    // Null means there is nothing to wait for. When it is set, the execution lasts until the test
    // completes the gate.
    platform::async::CompletionSource<void>* gate = nullptr;
    void PerformProphesy(Creature& creature, IBattleContext* context) override {
        // Throws before the base method writes its line, so a failed preview leaves no "prophesy"
        // entry in the log.
        if (throws == Throws::Prophesy) throw std::runtime_error("no prophesy");
        FakeAction::PerformProphesy(creature, context);
    }
    platform::async::Task<void> PerformExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override {
        // Thrown straight out of the call and not carried by a task, so the enemy has to turn it
        // into a failed task itself.
        if (throws == Throws::Execute) throw std::runtime_error("no execution");
        if (gate) return gate->Task();
        return FakeAction::PerformExecuteAsync(creature, context, ct);
    }
};

// Whoever calls the enemy must get every failure through the returned task, never as an exception
// out of the call itself.
TEST_F(EnemyTest, AThrowingStepFailsTheTaskItGivesAndAWaitingActionHoldsIt) {
    using Throws = TroubledAction::Throws;
    TroubledAction move("move", log);
    PickOnly(move);
    struct Case {
        const char* name;
        Throws throws;
        bool prophesyFails;
        bool executionFails;
    };
    const Case cases[] = {
        {"a prophesy that throws", Throws::Prophesy, true, false},
        {"an execution that throws", Throws::Execute, false, true},
        {"nothing throws", Throws::Nothing, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move.throws = c.throws;
        platform::async::Task<void> prophesy;
        // Two demands in one line: the call must not throw, and it must give a task that the lines
        // below can inspect.
        ASSERT_NO_THROW(prophesy = enemy->SetProphesy());
        ASSERT_TRUE(prophesy.IsCompleted());
        EXPECT_EQ(prophesy.IsFaulted(), c.prophesyFails);
        if (c.prophesyFails) {
            // Asking the failed task for its result throws the original exception again, so its
            // type is not lost on the way.
            EXPECT_THROW(prophesy.Result(), std::runtime_error);
        }
        platform::async::Task<void> execution;
        ASSERT_NO_THROW(execution = enemy->ExecuteBehaviorAsync(platform::async::CancellationToken::None()));
        ASSERT_TRUE(execution.IsCompleted());
        EXPECT_EQ(execution.IsFaulted(), c.executionFails);
        if (c.executionFails) {
            EXPECT_THROW(execution.Result(), std::runtime_error);
        }
    }
    // A picker that throws fails the prophesy the same way.
    ThrowingPicker broken;
    // The picker is a local and the enemy keeps its address, so the fixture's picker is put back
    // before the test goes on.
    enemy->SetRootSelector(&broken);
    platform::async::Task<void> unpicked;
    ASSERT_NO_THROW(unpicked = enemy->SetProphesy());
    EXPECT_TRUE(unpicked.IsFaulted());
    EXPECT_THROW(unpicked.Result(), std::runtime_error);
    // An action that waits: the execution ends when it does.
    enemy->SetRootSelector(&picker);
    move.throws = Throws::Nothing;
    platform::async::CompletionSource<void> gate;
    move.gate = &gate;
    (void)enemy->SetProphesy();
    platform::async::Task<void> waiting = enemy->ExecuteBehaviorAsync(platform::async::CancellationToken::None());
    EXPECT_FALSE(waiting.IsCompleted());
    // Completing the gate ends the execution at once. The check below runs without the loop being
    // advanced.
    gate.SetResult();
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
}

// A preview's marks are taken back by the first withdrawal after it (a display's own start, the
// enemy phase, a death, a destroy) and by no later one until the next preview; a preview that
// throws halfway is taken back all the same.
TEST_F(EnemyTest, OnlyTheFirstWithdrawalAfterAPreviewTakesItsMarksBack) {
    // A row is a list of steps for one new enemy and the exact calls its action must then have
    // received, in order.
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"withdrawn twice", {"set", "remove", "remove"}, {"prophesy move", "remove move"}},
        {"dying, then destroyed", {"set", "death", "destroy"}, {"prophesy move", "remove move"}},
        {"shown again after the enemy phase", {"set", "remove", "set", "remove"},
         {"prophesy move", "remove move", "prophesy move", "remove move"}},
        {"shown twice", {"set", "set", "remove"}, {"prophesy move", "remove move", "prophesy move", "remove move"}},
        {"advanced after its phase", {"set", "remove", "next", "set", "destroy"},
         {"prophesy move", "remove move", "prophesy move", "remove move"}},
        {"a preview that throws", {"set throwing", "remove", "remove"}, {"remove move"}},
        {"never shown", {"remove", "death"}, {}},
    };
    TroubledAction move("move", log);
    PickOnly(move);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new enemy for each row, so a preview left over from one row cannot be withdrawn in the
        // next. The log is cleared only after it is made.
        auto watched = MakeEnemy();
        log.clear();
        for (const std::string& step : c.steps) {
            // Set again before every step, so just the step named "set throwing" fails and the
            // later ones behave normally.
            move.throws = step == "set throwing" ? TroubledAction::Throws::Prophesy : TroubledAction::Throws::Nothing;
            // Matches both "set" and "set throwing". In the throwing row the preview logs nothing,
            // yet the first withdrawal still logs one "remove move" and the second none.
            if (step.starts_with("set")) (void)watched->SetProphesy();
            if (step == "remove") watched->RemoveProphesy();
            if (step == "next") watched->NextBehavior();
            if (step == "death") watched->Death();
            if (step == "destroy") watched->Destroy();
        }
        EXPECT_EQ(log, c.calls);
    }
    move.throws = TroubledAction::Throws::Nothing;
}

TEST_F(EnemyTest, RoundCycleAdvancesOnlyWhenTold) {
    FakeAction first("first", log), second("second", log);
    picker.actions = {&first, &second};
    battle.factory.immediate = true;
    (void)enemy->SetProphesy();
    // Takes the display down as the enemy phase does, but keeps the pick: the execution that
    // follows still runs the first action.
    enemy->RemoveProphesy();
    (void)enemy->ExecuteBehaviorAsync(platform::async::CancellationToken::None());
    EXPECT_EQ(log.back(), "execute first");
    // A stunned enemy is not advanced: the same intent next round.
    (void)enemy->SetProphesy();
    EXPECT_EQ(enemy->CurrentBehavior(), &first);
    // Drops the current pick and moves the cursor on. The second action is not picked until the
    // next display asks for it.
    enemy->NextBehavior();
    EXPECT_EQ(enemy->CurrentBehavior(), nullptr);
    const size_t before = log.size();
    (void)enemy->ExecuteBehaviorAsync(platform::async::CancellationToken::None());  // nothing picked: nothing done
    EXPECT_EQ(log.size(), before);
    (void)enemy->SetProphesy();
    EXPECT_EQ(enemy->CurrentBehavior(), &second);
}

// What the enemy shows as intents, read by a stage that only watches: the picked action's
// steps from SetProphesy on, nothing once withdrawn, by death, or when nothing is picked; the
// token moves with every change. It reads the same without a marker factory.
TEST_F(EnemyTest, TheShownIntentsFollowTheDisplayWithOrWithoutMarkers) {
    FakeAction a("a", log), b("b", log), combo("combo", log);
    combo.children = {&a, &b};
    picker.actions = {&combo};
    struct Step {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the enemy to act
        // on comes in as the argument.
        void (*act)(Enemy&);
        size_t shown;
    };
    const Step steps[] = {
        {"set", [](Enemy& e) { (void)e.SetProphesy(); }, 2},
        {"remove", [](Enemy& e) { e.RemoveProphesy(); }, 0},
        {"set again", [](Enemy& e) { (void)e.SetProphesy(); }, 2},
        {"clear", [](Enemy& e) { e.ClearProphesies(); }, 0},
        {"set once more", [](Enemy& e) { (void)e.SetProphesy(); }, 2},
        {"death", [](Enemy& e) { e.Death(); }, 0},
    };
    for (const bool markers : {true, false}) {
        SCOPED_TRACE(markers ? "with markers" : "headless");
        RecordingBattle headless;
        auto watched = MakeEnemy();
        // Points the enemy at a battle without a marker factory. That battle is declared before
        // the enemy, so it outlives it.
        if (!markers) watched->Construct(&headless);
        battle.factory.immediate = true;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            // Read before the step, because the check afterwards is that the number has changed
            // and not which number it is.
            const int32_t before = watched->ProphesyToken();
            step.act(*watched);
            ASSERT_EQ(watched->ShownIntents().size(), step.shown);
            if (step.shown > 0) {
                // The combo is shown as its children in their own order, with no entry for the
                // combo itself.
                EXPECT_EQ(watched->ShownIntents()[0], &a);
                EXPECT_EQ(watched->ShownIntents()[1], &b);
            }
            if (std::string_view(step.what) != "clear") {
                EXPECT_NE(watched->ProphesyToken(), before);
            }
        }
    }
    // Nothing to pick: nothing shown.
    enemy->SetRootSelector(nullptr);
    (void)enemy->SetProphesy();
    EXPECT_TRUE(enemy->ShownIntents().empty());
}

// A freed enemy's list of shown steps serves a later enemy: that one shows nothing until it picks,
// then its own steps alone.
TEST_F(EnemyTest, AnEnemyMadeAfterAFreedOneShowsOnlyItsOwnIntents) {
    FakeAction a("a", log), b("b", log), c("c", log), combo("combo", log);
    combo.children = {&a, &b, &c};
    picker.actions = {&combo};
    battle.factory.immediate = true;
    auto first = MakeEnemy();
    (void)first->SetProphesy();
    ASSERT_EQ(first->ShownIntents().size(), 3u);
    // Frees the first enemy while it still shows three steps, so anything left behind would be
    // there for the next one to pick up.
    first.reset();

    FakeAction single("single", log);
    picker.actions = {&single};
    auto next = MakeEnemy();
    // Asked before the first display, when leftovers from the freed enemy would be seen most
    // easily.
    EXPECT_TRUE(next->ShownIntents().empty());
    (void)next->SetProphesy();
    ASSERT_EQ(next->ShownIntents().size(), 1u);
    EXPECT_EQ(next->ShownIntents()[0], &single);
    EXPECT_EQ(next->Prophesies().size(), 1u);
}

// A null selector is a valid state: showing a move then picks nothing and does not even ask the
// factory for a marker.
TEST_F(EnemyTest, WithoutAGraphTheEnemyIdles) {
    enemy->SetRootSelector(nullptr);
    (void)enemy->SetProphesy();
    EXPECT_EQ(enemy->CurrentBehavior(), nullptr);
    EXPECT_TRUE(enemy->Prophesies().empty());
    EXPECT_TRUE(battle.factory.made.empty());
}

// Two hits reach the enemy: a direct one of 10 from the hero and a burn of 5. Both shake the
// camera, but the trigger is raised for the direct one alone.
TEST_F(EnemyTest, HitsShakeTheCameraAndDirectOnesRaiseTheTrigger) {
    auto hero = MakeCreature("hero", &battle);
    hero->ApplyDamage(enemy.get(), 100);
    enemy->TakeDamage(hero.get(), 5, false, true, DamageKind::Burn);
    EXPECT_EQ(battle.camera.shakes, (std::vector<bool>{false, false}));
    EXPECT_EQ(battle.triggers, (std::vector<std::string>{"enemy took 10"}));
}

TEST_F(EnemyTest, DeathWithdrawsTheIntentAndSoundsOnce) {
    FakeAction strike("strike", log);
    picker.actions = {&strike};
    battle.factory.immediate = true;
    (void)enemy->SetProphesy();
    // Clears whatever was played up to here, so the list compared below holds the sounds of the
    // two Death calls alone.
    battle.sounds.clear();
    enemy->Death();
    // The second call finds the enemy already dead and must neither play the sound nor withdraw
    // the intent again.
    enemy->Death();
    EXPECT_TRUE(enemy->Prophesies().empty());
    EXPECT_TRUE(battle.factory.made[0]->released);
    EXPECT_EQ(battle.sounds, (std::vector<std::string>{"sfx_monster_death_01"}));
    EXPECT_EQ(log.back(), "remove strike");
}

// A key that was not set gives the caller's fallback, or 0 if none is named. Once a value is set,
// the fallback no longer matters.
TEST_F(EnemyTest, RuntimeData) {
    EXPECT_EQ(enemy->GetRuntimeData("never"), 0);
    EXPECT_EQ(enemy->GetRuntimeData("never", 7), 7);
    enemy->SetRuntimeData("count", 3);
    EXPECT_EQ(enemy->GetRuntimeData("count", 7), 3);
}

// The await of a marker outlives the enemy: destroyed and freed while the marker is made. With a
// factory that honours the enemy's token the wait ends cancelled; with one that ignores it the
// marker arrives later and is released, and the freed enemy is never touched (AddressSanitizer
// in CI would report it).
TEST_F(EnemyTest, AnAwaitThatOutlivesTheEnemyNeverResumesOnIt) {
    FakeAction strike("strike", log);
    picker.actions = {&strike};
    for (bool honour : {true, false}) {
        SCOPED_TRACE(honour ? "token honoured" : "token ignored");
        battle.factory.honourToken = honour;
        // Also frees the marker of the round before, which is possible because the enemy that
        // asked for it is already gone.
        battle.factory.made.clear();
        auto doomed = MakeEnemy();
        // The task is held by the test and not by the enemy, so it can be asked for its state
        // after the enemy is freed.
        auto showing = doomed->SetProphesy();
        EXPECT_FALSE(showing.IsCompleted());
        doomed->Destroy();
        doomed.reset();  // freed, as the stage does at the end of the frame
        // In the first round the destroy has already cancelled the wait and this delivery changes
        // nothing. In the second it is what wakes the display, with its enemy gone.
        battle.factory.DeliverAll();
        clock.RunUntilIdle();
        EXPECT_TRUE(showing.IsCompleted());
        ASSERT_EQ(battle.factory.made.size(), 1u);
        if (!honour) {
            // The late marker has no enemy left to show it, so the resumed display has to release
            // it without reading the enemy.
            EXPECT_TRUE(battle.factory.made[0]->released);
        }
    }
}

// A room's enemies are freed at the battle's end and the next battle's are made in their storage
// (kept per thread); a class derived from Enemy is of another size and keeps to the heap. An
// enemy freed through its Creature base goes back to the same place.
TEST(EnemyStorage, AFreedEnemysStorageServesTheThreadsNextEnemyAndNoDerivedClass) {
    // Its members are more than any tail padding of Enemy's could take in, so it is larger.
    struct Summoned final : Enemy {
        std::int64_t extra[4] = {};
    };
    static_assert(sizeof(Summoned) != sizeof(Enemy), "the derived class must be of another size");
    // The flags start at the values that would fail the checks, so a step that did not run cannot
    // pass unnoticed.
    const void* freed = nullptr;
    bool markedWhileKept = false, derivedTookIt = true, nextReused = false, nextFresh = false;
    // A new thread starts with no kept storage of its own, so the block reused below can only be
    // the one freed here. The join makes the results readable afterwards.
    std::thread([&] {
        // Held through the base class, so the delete goes through Creature and still has to hand
        // the storage back to the right place.
        std::unique_ptr<Creature> first = std::make_unique<Enemy>();
        // A trace left in the object on purpose. The next enemy in the same storage must not show
        // it.
        static_cast<Enemy*>(first.get())->EnemyTypeCode = "Slime";
        freed = first.get();
        first.reset();
        // Asks about the address without reading the freed memory. Whether kept storage is marked
        // depends on the build, so the result is compared with that setting and not with true.
        markedWhileKept = platform::async::detail::IsPoisoned(freed);
        // Made while the freed block is still waiting, so it would take the block if the size were
        // not checked.
        auto derived = std::make_unique<Summoned>();
        derivedTookIt = static_cast<const void*>(derived.get()) == freed;
        auto next = std::make_unique<Enemy>();
        // Compares addresses only. The old pointer is never followed after the reset.
        nextReused = static_cast<const void*>(next.get()) == freed;
        nextFresh = next->EnemyTypeCode.empty() && next->CurrentBehavior() == nullptr;
    }).join();
    EXPECT_EQ(markedWhileKept, platform::async::detail::kFramePoolPoisons);
    EXPECT_FALSE(derivedTookIt);
    EXPECT_TRUE(nextReused);
    EXPECT_TRUE(nextFresh);
}

}  // namespace
}  // namespace cb::domain
