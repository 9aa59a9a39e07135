// The creature's state stack and its states, timed on the virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/creature/Creature.h"
#include "domain/creature/CreatureState.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "platform/async/Async.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/fixtures/CreatureFixture.h"

namespace cb::domain {
namespace {

using test::CombatBindings;
using test::MakeCreature;
using test::RecordingBattle;

// Several states write to one list, which makes the order of calls across them visible. The list
// is held by reference and must outlive the states.
class RecordingState final : public CreatureState {
public:
    RecordingState(std::string name, std::vector<std::string>& out) : name_(std::move(name)), out_(out) {}
    void OnEnter(Creature&) override { out_.push_back("enter " + name_); }
    void OnExit(Creature&) override { out_.push_back("exit " + name_); }
    void OnUpdate(Creature&) override { out_.push_back("update " + name_); }

private:
    std::string name_;
    std::vector<std::string>& out_;
};

class CreatureStateTest : public ::testing::Test {
protected:
    CombatBindings bindings;
    // The clock is built on the loop, so the loop has to be declared before it.
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    // Reads the loop's own time, which moves only with the virtual clock, so the times in these
    // tests do not depend on the speed of the machine.
    double Now() const { return loop.Time().Time; }
};

TEST_F(CreatureStateTest, PushAndPopCallExitAndEnterInOrder) {
    auto creature = MakeCreature("a");
    std::vector<std::string> calls;
    auto a = std::make_shared<RecordingState>("a", calls);
    auto b = std::make_shared<RecordingState>("b", calls);
    CreatureHandler& handler = creature->GetCreatureHandler();
    EXPECT_EQ(handler.Push(*creature, a), a.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"enter a"})) << "an empty stack only enters";
    handler.Push(*creature, b);
    // Only the top state is updated: the list below has "update b" and no "update a".
    creature->Update();
    // Pop returns the state that is now on top, not the one it removed. Removing the last state
    // gives null, and popping an empty stack gives null again without calling any state.
    EXPECT_EQ(handler.Pop(*creature), a.get());
    EXPECT_EQ(handler.Pop(*creature), nullptr);
    EXPECT_EQ(handler.Pop(*creature), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter a", "exit a", "enter b", "update b", "exit b", "enter a", "exit a"}));
}

// Stacks of any depth, past the first states held in place: each push exits the top and enters
// the new one, each pop comes back down through the same states in reverse.
TEST_F(CreatureStateTest, DeepStacksPushAndPopInOrder) {
    for (std::size_t depth = 1; depth <= 11; ++depth) {
        auto creature = MakeCreature("a");
        CreatureHandler& handler = creature->GetCreatureHandler();
        std::vector<std::string> calls;
        std::vector<std::shared_ptr<RecordingState>> states;
        for (std::size_t i = 0; i < depth; ++i) {
            states.push_back(std::make_shared<RecordingState>(std::to_string(i), calls));
            EXPECT_EQ(handler.Push(*creature, states.back()), states.back().get()) << depth;
            EXPECT_EQ(handler.Current(), states.back().get()) << depth << " " << i;
            EXPECT_EQ(handler.Depth(), i + 1) << depth;
        }
        calls.clear();
        // Runs i from depth - 1 down to 1 and leaves the bottom state for the pop after the loop.
        // For depth 3, i is 2 and then 1. In the body i is both the index of the state being
        // popped and the depth left after it; depth 1 skips the loop.
        for (std::size_t i = depth; i-- > 1;) {
            EXPECT_EQ(handler.Pop(*creature), states[i - 1].get()) << depth << " " << i;
            EXPECT_EQ(handler.Depth(), i) << depth;
            EXPECT_EQ(calls, (std::vector<std::string>{"exit " + std::to_string(i), "enter " + std::to_string(i - 1)})) << depth;
            calls.clear();
        }
        EXPECT_EQ(handler.Pop(*creature), nullptr) << depth;
        EXPECT_EQ(handler.Current(), nullptr) << depth;
        EXPECT_EQ(handler.Depth(), 0u) << depth;
        // Refilled after emptying, the stack holds only the new states.
        EXPECT_EQ(handler.Push(*creature, states[0]), states[0].get());
        // Null here means that nothing from before the emptying was still lying under the new
        // state.
        EXPECT_EQ(handler.Pop(*creature), nullptr);
        // The vector's own pointer is the one owner left. A slot the stack failed to clear would
        // show as a count of 2.
        for (const auto& state : states) EXPECT_EQ(state.use_count(), 1) << depth << ": the stack holds no popped state";
    }
}

// Pushes another state from inside its own exit, which makes the stack change while an outer push
// is still under way.
class PushOnExitState final : public CreatureState {
public:
    PushOnExitState(std::shared_ptr<CreatureState> pushed, std::vector<std::string>& out) : pushed_(std::move(pushed)), out_(out) {}
    void OnEnter(Creature&) override { out_.push_back("enter pusher"); }
    void OnExit(Creature& creature) override {
        out_.push_back("exit pusher");
        // The exchange empties pushed_ before the nested push starts. That push finds this state
        // still on top and exits it again; with pushed_ now null the second exit pushes nothing,
        // where otherwise the two would call each other without end.
        if (pushed_) creature.GetCreatureHandler().Push(creature, std::exchange(pushed_, nullptr));
    }
    void OnUpdate(Creature&) override {}

private:
    std::shared_ptr<CreatureState> pushed_;
    std::vector<std::string>& out_;
};

// A push made from the top's exit, at any depth around the states held in place, lands below the
// state being pushed.
TEST_F(CreatureStateTest, APushFromTheTopsExitLandsBelowTheStateBeingPushed) {
    for (std::size_t below = 0; below <= 6; ++below) {
        auto creature = MakeCreature("a");
        CreatureHandler& handler = creature->GetCreatureHandler();
        std::vector<std::string> calls;
        auto filler = std::make_shared<RecordingState>("filler", calls);
        // One filler object fills several slots, as the same state may be on the stack more than
        // once.
        for (std::size_t i = 0; i < below; ++i) handler.Push(*creature, filler);
        auto nested = std::make_shared<RecordingState>("nested", calls);
        auto last = std::make_shared<RecordingState>("last", calls);
        handler.Push(*creature, std::make_shared<PushOnExitState>(nested, calls));
        // Forgets the set-up, so the list starts at the push under test.
        calls.clear();
        handler.Push(*creature, last);
        // The nested push exits the same top again; the outer one then enters without another exit.
        EXPECT_EQ(calls, (std::vector<std::string>{"exit pusher", "exit pusher", "enter nested", "enter last"})) << below;
        // The fillers plus the pusher, the nested state and the last one: with 2 fillers the depth
        // is 5.
        EXPECT_EQ(handler.Depth(), below + 3) << below;
        EXPECT_EQ(handler.Current(), last.get()) << below;
        EXPECT_EQ(handler.Pop(*creature), nested.get()) << below;
    }
}

TEST_F(CreatureStateTest, EachDefaultStateIsItsOwnAndOutlivesTheCreatureWhileHeld) {
    auto creature = MakeCreature("a");
    auto other = MakeCreature("b");
    // Plain addresses, since the states have different types and these are only compared. They
    // also keep no state alive, which leaves ownership to the creature for the checks below.
    const std::vector<const void*> states = {creature->IdleState.get(), creature->AttackState.get(), creature->BuffState.get(),
                                             creature->DeathState.get(), creature->SummonState.get()};
    for (std::size_t i = 0; i < states.size(); ++i) {
        ASSERT_NE(states[i], nullptr) << i;
        EXPECT_NE(states[i], other->IdleState.get()) << "creatures do not share states: " << i;
        for (std::size_t j = i + 1; j < states.size(); ++j) EXPECT_NE(states[i], states[j]) << i << " and " << j;
    }

    // Replacing or dropping one leaves the rest usable; a held one lives on after the creature.
    creature->DeathState = other->DeathState;
    creature->IdleState = nullptr;
    // This copy shares ownership, so the attack survives the reset of its creature below and can
    // still be set and read.
    std::shared_ptr<CreatureAttack> attack = creature->AttackState;
    EXPECT_EQ(creature->AttackState.get(), states[1]);
    EXPECT_EQ(creature->SummonState.get(), states[4]);
    creature.reset();
    attack->SetHitCount(3);
    EXPECT_EQ(attack->HitCount(), 3);
}

TEST_F(CreatureStateTest, AttackSettersClampAndNormalise) {
    CreatureAttack attack;
    // The setters return the attack itself, so a getter can follow in the same expression. Zero
    // and negative counts both become 1: an attack has at least one hit.
    EXPECT_EQ(attack.SetHitCount(0).HitCount(), 1);
    EXPECT_EQ(attack.SetHitCount(-3).HitCount(), 1);
    EXPECT_FLOAT_EQ(attack.SetHitInterval(-0.5f).HitInterval(), 0);
    // A zero vector has no direction to normalise, so it falls back to the x axis.
    EXPECT_EQ(attack.SetLungeDirection({0, 0, 0}).LungeDirection(), (Vector3{1, 0, 0}));
    // The length of (0, 3, 4) is 5, which gives (0, 0.6, 0.8).
    const Vector3 d = attack.SetLungeDirection({0, 3, 4}).LungeDirection();
    EXPECT_FLOAT_EQ(d.x, 0);
    EXPECT_FLOAT_EQ(d.y, 0.6f);
    EXPECT_FLOAT_EQ(d.z, 0.8f);
}

TEST_F(CreatureStateTest, ThreeHitAttackIsTimedOnTheClock) {
    // The creature is given the view's address, so the view is declared first and destroyed last.
    HeadlessCreatureView view;
    auto creature = MakeCreature("a", nullptr, &view);
    // A start away from the origin shows that the lunge is added to the resting place and that the
    // visual returns there, not to zero.
    view.visual.localPosition = {2, 0, 0};
    // With scale 2 the lunge covers 0.5 x 2 = 1, so the visual stands at x = 2 + 1 = 3 at the
    // first hit.
    creature->ApplyVisualScale(2.0f);
    std::vector<double> hits;
    double endedAt = -1;
    int ends = 0;
    Vector3 atFirstHit{};
    auto h = creature->AttackState->OnAttackAction.Subscribe([&](Creature&) {
        if (hits.empty()) atFirstHit = view.visual.localPosition;
        hits.push_back(Now());
    });
    auto e = creature->AttackState->OnAttackEnd.Subscribe([&](Creature& c) {
        ++ends;
        endedAt = Now();
        // Leaves the attack from inside its own end event. The exit this causes must not raise the
        // end again, which the count of 1 below checks.
        c.GetCreatureHandler().Push(c, c.IdleState);
    });
    // Set before the push, because entering starts the attack with these values and leaving it
    // puts the hit count back to 1.
    creature->AttackState->SetHitCount(3).SetHitInterval(0.2f);
    creature->GetCreatureHandler().Push(*creature, creature->AttackState);
    EXPECT_FLOAT_EQ(view.controller.speed, CreatureAttack::ATTACK_ANI_SPEED);
    clock.RunUntilIdle();
    ASSERT_EQ(hits.size(), 3u);
    // The first hit comes 0.1 s after the push, the others follow at the interval of 0.2 s, at 0.3
    // and 0.5, and the end comes 0.15 s after the last hit, at 0.65.
    EXPECT_NEAR(hits[0], 0.1, 1e-6);
    EXPECT_NEAR(hits[1], 0.3, 1e-6);
    EXPECT_NEAR(hits[2], 0.5, 1e-6);
    EXPECT_NEAR(endedAt, 0.65, 1e-6);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(atFirstHit.x, 3.0, 1e-5) << "the lunge reaches 0.5 x the visual scale";
    EXPECT_EQ(view.visual.localPosition, (Vector3{2, 0, 0}));
    EXPECT_FLOAT_EQ(view.controller.speed, 1.0f);
    EXPECT_EQ(creature->AttackState->HitCount(), 1) << "exit resets the hit count";
}

TEST_F(CreatureStateTest, InterruptedAttackEndsOnceAndPutsTheVisualBack) {
    HeadlessCreatureView view;
    auto creature = MakeCreature("a", nullptr, &view);
    int ends = 0, hits = 0;
    auto h = creature->AttackState->OnAttackAction.Subscribe([&](Creature&) { ++hits; });
    auto e = creature->AttackState->OnAttackEnd.Subscribe([&](Creature&) { ++ends; });
    creature->AttackState->SetHitCount(2);
    creature->GetCreatureHandler().Push(*creature, creature->AttackState);
    // Half of the 0.1 s to the first hit, so the visual has moved but nothing has been hit yet.
    clock.AdvanceSeconds(0.05);
    EXPECT_GT(view.visual.localPosition.x, 0.0f) << "mid-lunge";
    // Pushing over the attack exits it. The end is raised and the visual put back within this
    // call, before the clock moves on.
    creature->GetCreatureHandler().Push(*creature, creature->IdleState);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(view.visual.localPosition, (Vector3{0, 0, 0}));
    // Lets anything still scheduled run out; a lunge that had not been stopped would raise its
    // hits or a second end here.
    clock.RunUntilIdle();
    EXPECT_EQ(ends, 1) << "the stopped lunge raises nothing later";
    EXPECT_EQ(hits, 0);
}

TEST_F(CreatureStateTest, WithoutAVisualEveryHitAndTheEndFireAtOnce) {
    auto creature = MakeCreature("a");
    std::vector<std::string> events;
    auto h = creature->AttackState->OnAttackAction.Subscribe([&](Creature&) { events.push_back("hit"); });
    auto e = creature->AttackState->OnAttackEnd.Subscribe([&](Creature&) { events.push_back("end"); });
    creature->AttackState->SetHitCount(2);
    // No view is given, so there is no lunge to time: both hits and the end are raised before Push
    // returns.
    creature->GetCreatureHandler().Push(*creature, creature->AttackState);
    EXPECT_EQ(events, (std::vector<std::string>{"hit", "hit", "end"}));
}

TEST_F(CreatureStateTest, AnAtOnceWatchHearsEachHitAndTheEndAfterTheEventsAndNothingOnceCleared) {
    auto creature = MakeCreature("a");
    std::vector<std::string> events;
    // Writes to the same list as the event handlers, so the list shows that the watch is told
    // after the subscribers of each hit and of the end.
    struct RecordingWatch final : CreatureAttack::IAtOnceWatch {
        std::vector<std::string>& Out;
        explicit RecordingWatch(std::vector<std::string>& out) : Out(out) {}
        void Hit(Creature&) override { Out.push_back("watch hit"); }
        void End(Creature&) override { Out.push_back("watch end"); }
    } watch(events);
    auto h = creature->AttackState->OnAttackAction.Subscribe([&](Creature&) { events.push_back("hit"); });
    auto e = creature->AttackState->OnAttackEnd.Subscribe([&](Creature&) { events.push_back("end"); });
    creature->AttackState->SetHitCount(2);
    creature->AttackState->SetAtOnceWatch(&watch);
    creature->GetCreatureHandler().Push(*creature, creature->AttackState);
    EXPECT_EQ(events, (std::vector<std::string>{"hit", "watch hit", "hit", "watch hit", "end", "watch end"}));

    events.clear();
    creature->AttackState->SetAtOnceWatch(nullptr);
    // Takes the finished attack off the top so that it can be entered afresh. Its end was already
    // raised, so this exit adds nothing to the list.
    creature->GetCreatureHandler().Push(*creature, creature->IdleState);
    // The exit above has reset the count to 1 already; setting it spells out the single hit
    // expected below.
    creature->AttackState->SetHitCount(1);
    creature->GetCreatureHandler().Push(*creature, creature->AttackState);
    EXPECT_EQ(events, (std::vector<std::string>{"hit", "end"}));
}

TEST_F(CreatureStateTest, BuffStatePlaysAndReturnsToIdle) {
    HeadlessCreatureView view;
    auto creature = MakeCreature("a", nullptr, &view);
    int ends = 0;
    auto e = creature->BuffState->OnBuffEnd.Subscribe([&](Creature&) { ++ends; });
    creature->GetCreatureHandler().Push(*creature, creature->BuffState);
    EXPECT_EQ(ends, 0) << "the end comes with the clip's end, not inside the push";
    // One frame is enough, as the headless controller raises a clip's end on the frame after Play.
    clock.StepFrame();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(creature->GetCreatureHandler().Current(), creature->IdleState.get());
    // A second cast registers no second end callback: one end per cast.
    creature->GetCreatureHandler().Push(*creature, creature->BuffState);
    clock.StepFrame();
    EXPECT_EQ(ends, 2);

    // Without the state in the animator it passes straight to idle.
    view.controller.states = {"Idle"};
    creature->GetCreatureHandler().Push(*creature, creature->BuffState);
    EXPECT_EQ(ends, 3);
}

// On the frame loop an end comes the next frame, and never to a controller freed meanwhile, also
// when a new controller is made in its place before the frame (their blocks are kept per thread).
TEST_F(CreatureStateTest, AControllersEndComesNextFrameAndNeverToOneFreedMeanwhile) {
    // Repeated so that later rounds can get blocks freed by earlier ones.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int freedEnds = 0, madeEnds = 0;
        auto freed = std::make_unique<HeadlessAniController>();
        freed->SetEndFunc("Attack", [&freedEnds] { ++freedEnds; });
        freed->Play("Attack", false, false, 0);
        // Freed while its end is still due on the next frame.
        freed.reset();
        // May land at the address just freed. An end matched by address alone would then reach
        // this controller as well and raise its count to 2.
        auto made = std::make_unique<HeadlessAniController>();
        made->SetEndFunc("Attack", [&madeEnds] { ++madeEnds; });
        made->Play("Attack", false, false, 0);
        EXPECT_EQ(madeEnds, 0) << "the end waits for the next frame";
        clock.RunUntilIdle();
        EXPECT_EQ(freedEnds, 0);
        EXPECT_EQ(madeEnds, 1);
    }
}

// A controller that keeps no calls plays as one that does: the same ends, the same repeats.
TEST(HeadlessAniControllerTest, KeepingNoCallsChangesNoPlayOrEnd) {
    // One list of ends for each run, with and without recording, compared with each other after
    // the loop. No frame loop is set up here, so the ends come inside Play itself.
    std::vector<std::vector<std::string>> ended;
    for (bool record : {true, false}) {
        HeadlessAniController controller;
        controller.recordCalls = record;
        controller.states = {"Attack", "Idle"};
        // Valid only until the next emplace_back may move the lists. The controller whose
        // callbacks use it is destroyed at the end of each pass, before that happens.
        std::vector<std::string>& ends = ended.emplace_back();
        for (const char* name : {"Attack", "Idle", "Missing"})
            controller.SetEndFunc(name, [&ends, name] { ends.emplace_back(name); });
        controller.SetTrigger("Hit");
        controller.Play("Attack", false, false, 0);
        controller.Play("Attack", false, false, 0);  // already playing on the layer: ends again
        controller.Play("Idle", true, false, 0);     // a loop never ends
        controller.Play("Missing", false, false, 1);  // no such state: no end
        // From here an end is held back until EndPlaying. The check for 2 therefore still counts
        // only the first two plays of "Attack", and the third end arrives with EndPlaying.
        controller.holdEnds = true;
        controller.Play("Attack", false, true, 0);
        EXPECT_EQ(ends.size(), 2u);
        controller.EndPlaying();
        if (record) {
            EXPECT_EQ(controller.calls, (std::vector<std::string>{"trigger:Hit", "play:Attack", "play:Idle", "play:Missing", "play:Attack"}));
        } else {
            EXPECT_TRUE(controller.calls.empty());
        }
    }
    EXPECT_EQ(ended[0], (std::vector<std::string>{"Attack", "Attack", "Attack"}));
    EXPECT_EQ(ended[1], ended[0]);
}

TEST_F(CreatureStateTest, StaleBuffEndIsIgnored) {
    HeadlessCreatureView view;
    // Holds the clip's end so that the test can raise it after the buff state has been left.
    view.controller.holdEnds = true;
    auto creature = MakeCreature("a", nullptr, &view);
    int ends = 0;
    auto e = creature->BuffState->OnBuffEnd.Subscribe([&](Creature&) { ++ends; });
    creature->GetCreatureHandler().Push(*creature, creature->BuffState);
    creature->GetCreatureHandler().Push(*creature, creature->IdleState);  // another state took over
    // The clip ends while idle is on top. The buff state must see that it is no longer current and
    // raise no end of its own.
    view.controller.EndPlaying();
    EXPECT_EQ(ends, 0);
}

TEST_F(CreatureStateTest, DeathMotionEndDestroysAFrameLaterAndBuffsStillSeeTheKillingHit) {
    RecordingBattle battle;
    HeadlessCreatureView view;
    auto attacker = MakeCreature("a", &battle);
    auto target = MakeCreature("t", &battle, &view);
    // High enough for the single hit below to kill the target.
    attacker->GetStats()->SetDefaultValue("Atk", 500);
    // Starts as true so that the check also fails if the damage event is never raised.
    bool destroyedWhenHit = true;
    auto s = target->OnTakeDamage.Subscribe([&](Creature& self, Creature*, int32_t, bool) { destroyedWhenHit = self.IsDestroyed(); });
    // The target begins to die within this call but is not yet destroyed, so damage handlers still
    // work with a live creature.
    attacker->ApplyDamage(target.get(), 100);
    EXPECT_FALSE(destroyedWhenHit);
    EXPECT_TRUE(target->IsDying());
    EXPECT_FALSE(target->IsDestroyed());
    // The death clip ends on this frame, and its end is what destroys the creature.
    clock.StepFrame();
    EXPECT_TRUE(target->IsDestroyed());
    EXPECT_EQ(battle.destroyed.size(), 1u);

    // Without a death motion the creature stays until someone else destroys it.
    HeadlessCreatureView still;
    // Without a death clip there is no clip end, and so nothing that triggers the destroy, however
    // long the clock runs.
    still.controller.states = {"Idle"};
    auto other = MakeCreature("o", &battle, &still);
    other->Death();
    clock.RunUntilIdle();
    EXPECT_FALSE(other->IsDestroyed());
}

TEST_F(CreatureStateTest, SummonWithoutAnimationEndsBeforePlayReturns) {
    HeadlessCreatureView view;
    view.controller.states = {"Idle"};
    auto creature = MakeCreature("a", nullptr, &view);
    int ends = 0;
    auto e = creature->SummonState->OnSummonEnd.Subscribe([&](Creature&) { ++ends; });
    CreatureSummon::Play(creature.get());
    EXPECT_EQ(ends, 1);
    // Asked for after the entrance is already over, so it has to be completed on return; waiting
    // for the next end would never finish.
    auto wait = CreatureSummon::WaitAsync(creature.get(), platform::async::CancellationToken::None());
    EXPECT_TRUE(wait.IsCompleted());
    // A null creature is accepted; the call only has to return.
    CreatureSummon::Play(nullptr);
}

TEST_F(CreatureStateTest, SummonWaitEndsWithTheEntranceCancellationOrTheCreature) {
    HeadlessCreatureView view;
    // Keeps the entrance open until EndPlaying, so each wait below starts while it is still
    // playing.
    view.controller.holdEnds = true;
    auto creature = MakeCreature("a", nullptr, &view);
    CreatureSummon::Play(creature.get());
    ASSERT_TRUE(creature->SummonState->IsPlaying());

    auto finished = CreatureSummon::WaitAsync(creature.get(), platform::async::CancellationToken::None());
    view.controller.EndPlaying();
    // The wait is checked a frame after the event that ends it, here and in the two cases below.
    clock.StepFrame();
    EXPECT_TRUE(finished.IsCompleted());
    EXPECT_EQ(creature->GetCreatureHandler().Current(), creature->IdleState.get());

    CreatureSummon::Play(creature.get());
    platform::async::CancellationTokenSource cancel;
    auto cancelled = CreatureSummon::WaitAsync(creature.get(), cancel.Token());
    cancel.Cancel();
    clock.StepFrame();
    // Says only that the wait has ended, not whether it counts as a success or as cancelled.
    EXPECT_TRUE(cancelled.IsCompleted());
    EXPECT_EQ(creature->SummonState->OnSummonEnd.SubscriberCount(), 0) << "no handler left behind";

    // The creature freed while a wait is pending: the wait ends, never resuming on freed memory.
    auto waiting = CreatureSummon::WaitAsync(creature.get(), platform::async::CancellationToken::None());
    creature->Destroy();
    // Freed before the frame on which the wait resumes, so the wait must finish without reading
    // the creature.
    creature.reset();
    clock.StepFrame();
    EXPECT_TRUE(waiting.IsCompleted());
}

TEST_F(CreatureStateTest, GuardMotionPlaysOncePerFrame) {
    HeadlessCreatureView view;
    auto creature = MakeCreature("a", nullptr, &view);
    clock.StepFrame();
    EXPECT_TRUE(creature->PlayGuardMotion());
    // Refused because the motion has already played in this frame. The controller then holds two
    // triggers for three calls, so the refused one did not reach it.
    EXPECT_FALSE(creature->PlayGuardMotion());
    clock.StepFrame();
    EXPECT_TRUE(creature->PlayGuardMotion());
    EXPECT_EQ(view.controller.calls, (std::vector<std::string>{"trigger:Guard", "trigger:Guard"}));
}

}  // namespace
}  // namespace cb::domain
