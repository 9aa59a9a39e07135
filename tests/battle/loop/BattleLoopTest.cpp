/*
 * Plays whole battles of BattleLoop on a virtual clock and checks the order of its events, its
 * outcome and the way it stops. A handler on the loop's event bus writes events into a string
 * trace and then calls the running test's onTurn and onEvent hooks, so a test can kill enemies,
 * end a turn or notify victory or defeat from inside the battle. A test either runs the battle to
 * its end through Run, or keeps the task of RunBattle, moves the clock to the moment it needs,
 * acts, and waits for completion. Loops built by one test share the fixture's context, trace and
 * hooks, so tests with several battles clear or reset what the next one must not see. Small
 * doubles for buffs, intents, hands and telemetry stand on the other side of the loop's
 * interfaces.
 */
#include "battle/loop/BattleLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "battle/table/KeptBattleLists.h"
#include "battle/table/UICardHands.h"
#include "domain/buff/Buff.h"
#include "domain/card/Card.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/CardBehaviorRegistration.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/battle/loop/LoopFixture.h"

namespace cb::battle::test {
namespace {

using domain::Creature;
using Outcome = BattleLoop::BattleOutcome;

// A buff list that holds "Stun" while stunned is set.
class StunList final : public domain::ICreatureBuffList {
public:
    // Only a reference is kept, so the buff has to live for as long as the list is asked for it.
    explicit StunList(domain::Buff& stun) : stun_(stun) {}
    bool stunned = true;
    void Initialize(Creature&, domain::IBattleContext*) override {}
    bool HoldsCode(std::string_view code) const override { return stunned && code == "Stun"; }
    // GetBuff and GetStack go through the inherited IsApply instead of reading the flag, so they
    // follow the base class's rule for when a code applies. The stack is 1 or 0.
    domain::Buff* GetBuff(std::string_view code) const override { return IsApply(code) ? &stun_ : nullptr; }
    int32_t GetStack(std::string_view code) const override { return IsApply(code) ? 1 : 0; }
    float HeldWeakenPercent() const override { return 0; }
    void ClearAllForRestore() override { stunned = false; }

private:
    domain::Buff& stun_;
};

// The row starts value-initialised and gets only an id and a code. The code has to be the same
// "Stun" that StunList answers to.
tables::BuffRow StunRow() {
    tables::BuffRow row{};
    row.Id = 1;
    row.CodeName = "Stun";
    return row;
}

class BattleLoopTest : public LoopFixture {
protected:
    // The handler's order matters to the tests. On a hero's or buddy's turn start, onTurn runs
    // first, while the turn is still open; then the turn is ended if endTurns is set; onEvent
    // comes last. An onEvent hook on a turn start therefore sees a turn that has already been
    // ended, unless endTurns is off.
    BattleLoopTest() {
        tracer.react = [this](BattleEvent event, const BattleEventCtx& ctx) {
            if (event == BattleEvent::PlayerTurnStart || event == BattleEvent::BuddyTurnStart) {
                ++turnsStarted;
                if (onTurn) onTurn(event, ctx);
                // EndPlayerTurn ends a buddy's turn as well as the hero's, so one call serves both
                // events.
                if (endTurns) loop->EndPlayerTurn();
            }
            if (onEvent) onEvent(event, ctx);
        };
    }
    // The new loop is built before the old one is destroyed by the assignment. The context, the
    // tracer and the hooks carry over, so hooks set before this call work for the new loop too.
    void MakeLoop() { loop = std::make_unique<BattleLoop>(context, std::make_unique<BattleEventBus>(std::vector<IBattleEventHandler*>{&tracer})); }
    // Runs the battle to its end on the virtual clock.
    void Run(bool resume = false, platform::async::CancellationToken ct = {}) {
        // The task is stored in the fixture, so a test can still inspect it after Run returns.
        run = loop->RunBattle(ct, resume);
        // A failed assertion in this helper returns from Run only; the calling test goes on with
        // its next statement.
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        // Result rethrows what the battle failed with, so a battle that ends in an exception fails
        // the test here.
        run.Result();
    }
    // Whole entries are compared, so a buddy's event has to be counted with its name:
    // "BuddyTurnStart:Ann" matches, "BuddyTurnStart" alone does not.
    int Count(std::string_view event) const { return static_cast<int>(std::count(trace.begin(), trace.end(), std::string(event))); }
    // The enemies stay in the context's list with 0 HP and nobody is told of a victory. A test
    // that wants the battle won at once has to call NotifyVictory as well.
    void KillAllEnemies() {
        for (Creature* enemy : context.enemies) enemy->SetCurrentHp(0);
    }
    // A new battle of the hero and the buddy Ann against one slime, its trace empty; the roster
    // (the caller's) is the context's until the test gives it back.
    void StartHeroAndAnn(RosterDouble& roster) {
        trace.clear();
        enemyObjects.clear();
        context.enemies.clear();
        AddHero();
        AddEnemy("Slime");
        roster.trace = &trace;
        roster.order = {domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Ann")};
        context.roster = &roster;
        MakeLoop();
    }

    // Declared before the loop, so it is destroyed after the loop whose event bus points at it.
    TraceHandler tracer{trace, frames};
    std::unique_ptr<BattleLoop> loop;
    platform::async::Task<void> run;
    // While true, a turn is ended from within its own start event, so battles run without further
    // input. Tests that need an open input window set it to false and end or stop the turn
    // themselves.
    bool endTurns = true;
    // Counts hero and buddy turns together and is not reset by MakeLoop or by a resumed battle.
    int turnsStarted = 0;
    // Called for hero and buddy turn starts only, before the automatic end of the turn.
    std::function<void(BattleEvent, const BattleEventCtx&)> onTurn;
    // Called for events of every kind the tracer reacts to, after onTurn and the automatic end of
    // the turn.
    std::function<void(BattleEvent, const BattleEventCtx&)> onEvent;
};

TEST_F(BattleLoopTest, RoundsWithoutBuddiesOrSpiritEndInAVictoryAfterTheLastEnemyFalls) {
    AddHero();
    AddEnemy("Slime");
    MakeLoop();
    // The last enemy falls in the enemy phase of round 2, and nobody calls NotifyVictory: the
    // loop's own check after TurnEnd declares it.
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        // The turn count reads 2 during the second round, so the enemies live through the whole of
        // round 1.
        if (event == BattleEvent::EnemyTurnEnd && context.facade.TurnCount() == 2) KillAllEnemies();
    };
    Run();
    const std::vector<std::string> round = {"TurnStart", "PlayerTurnStart", "PlayerTurnEnd", "EnemyTurnStart", "EnemyTurnEnd", "TurnEnd"};
    std::vector<std::string> expected = {"BattleStart"};
    // Two rounds of six events between BattleStart and BattleEnd make 14 entries. A victory found
    // after TurnEnd must not cut the second round short.
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), round.begin(), round.end());
    expected.push_back("BattleEnd");
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(loop->Outcome(), Outcome::Victory);
    // The count starts at 1 and goes up as a round is completed: after round 1 it is 2, after
    // round 2 it is 3, although no third round is played.
    EXPECT_EQ(context.facade.TurnCount(), 3);
    EXPECT_EQ(context.roomReady, 1);
    EXPECT_FALSE(loop->IsRunning());
    EXPECT_EQ(loop->CurrentPhase(), BattleTurnPhase::None);
}

TEST_F(BattleLoopTest, BuddyTurnsComeAtLeastTheUnscaledPacingAfterThePreviousActorAlsoAtARaisedSpeed) {
    AddHero();
    AddEnemy("Slime");
    RosterDouble roster;
    roster.order = {domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Ann"), domain::AllyActor::OfBuddy("Bob"),
                    domain::AllyActor::OfBuddy("Cid")};
    context.roster = &roster;
    // Bob stays in the roster's order but is dead, so the loop has to pass over him without a
    // start, an end or an entry in the trace.
    context.deadBuddies = {"Bob"};
    // At three times the speed, a pause measured in scaled time would last a third of the pacing
    // in unscaled seconds, and the lower bounds below would fail.
    context.time.SetMagnification(3.0f);
    MakeLoop();
    std::vector<BattleTurnPhase> phases;
    // The phase is read while each turn is open. Three turns start, the hero's, Ann's and Cid's,
    // which gives one Player and two Buddy entries.
    onTurn = [&](BattleEvent, const BattleEventCtx&) { phases.push_back(loop->CurrentPhase()); };
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::EnemyTurnEnd) KillAllEnemies();
    };
    Run();
    const std::vector<std::string> expected = {"BattleStart", "TurnStart", "PlayerTurnStart", "PlayerTurnEnd", "BuddyTurnStart:Ann",
                                               "BuddyTurnEnd:Ann", "BuddyTurnStart:Cid", "BuddyTurnEnd:Cid", "EnemyTurnStart",
                                               "EnemyTurnEnd", "TurnEnd", "BattleEnd"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(phases, (std::vector<BattleTurnPhase>{BattleTurnPhase::Player, BattleTurnPhase::Buddy, BattleTurnPhase::Buddy}));
    // Each buddy's start against the end of the actor before it, in unscaled seconds.
    auto at = [&](size_t index) { return tracer.times[index].second; };
    // The small tolerance takes up rounding in the summed frame times.
    EXPECT_GE(at(4) - at(3), BattleLoop::BUDDY_TURN_PACING - 1e-6);
    EXPECT_GE(at(6) - at(5), BattleLoop::BUDDY_TURN_PACING - 1e-6);
    // The upper bound catches a pause that is run twice or stretched; the 0.1 leaves room for the
    // frame on which the wait is noticed.
    EXPECT_LT(at(4) - at(3), BattleLoop::BUDDY_TURN_PACING + 0.1);
}

// A battle's loop keeps its lists' storage for the next battle's loop: the next one plays its
// own roster and field, with nothing of the earlier battle's order, enemies or flags.
TEST_F(BattleLoopTest, ALoopAfterAnEarlierBattlesLoopPlaysOnlyItsOwnActorsAndEnemies) {
    AddHero();
    domain::Buff stun(StunRow());
    auto stunList = std::make_unique<StunList>(stun);
    AddEnemy("Sleeper", std::move(stunList));
    AddEnemy("Slime");
    RosterDouble roster;
    roster.order = {domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Ann"), domain::AllyActor::OfBuddy("Bob")};
    context.roster = &roster;
    MakeLoop();
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        // The tracer writes an event before it calls the hooks, so the count already includes this
        // one and 2 means the end of round 2.
        if (event == BattleEvent::EnemyTurnEnd && Count("EnemyTurnEnd") == 2) KillAllEnemies();
    };
    Run();
    // Makes sure the first battle really filled its lists: three actors in the order, played in
    // two rounds.
    ASSERT_EQ(Count("BuddyTurnStart:Bob"), 2);
    // The storage goes back when the loop is destroyed, so the loop has to be gone before the kept
    // lists are counted.
    loop.reset();
    // KeptCount is static and can include storage left by other loops of the same process, so the
    // check asks for at least one.
    EXPECT_GE(KeptBattleLists<domain::AllyActor>::KeptCount(), 1u) << "the round order's storage is kept";
    EXPECT_GE(KeptBattleLists<platform::engine::Ref<domain::Enemy>>::KeptCount(), 1u) << "the acting enemies' storage is kept";

    trace.clear();
    // This order has two actors where the last had three. A leftover entry would show up as a turn
    // of Bob after Cid's.
    roster.order = {domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Cid")};
    ScriptedAction strike("strike", trace);
    StepPicker picker;
    picker.actions = {&strike};
    // Sleeper and Slime are still in the context's list with 0 HP, so Fresh is the only enemy able
    // to act. It would be silent if the earlier battle's stun or enemy list carried over.
    AddEnemy("Fresh").SetRootSelector(&picker);
    MakeLoop();
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::EnemyTurnEnd) KillAllEnemies();
    };
    Run();
    const std::vector<std::string> expected = {"BattleStart", "TurnStart", "PlayerTurnStart", "PlayerTurnEnd", "BuddyTurnStart:Cid",
                                               "BuddyTurnEnd:Cid", "EnemyTurnStart", "act Fresh strike", "EnemyTurnEnd", "TurnEnd",
                                               "BattleEnd"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(loop->Outcome(), Outcome::Victory);
}

TEST_F(BattleLoopTest, AClearedFieldHoldsTheRoundUntilVictoryIsNotifiedAndBattleEndFiresOnce) {
    AddHero();
    AddEnemy("Slime");
    RosterDouble roster;
    roster.order = {domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Ann")};
    context.roster = &roster;
    MakeLoop();
    onTurn = [&](BattleEvent event, const BattleEventCtx&) {
        // The kill comes without NotifyVictory, which is what leaves the loop waiting on a cleared
        // field.
        if (event == BattleEvent::PlayerTurnStart) KillAllEnemies();
    };
    run = loop->RunBattle({}, false);
    // Far more than the pause before a buddy's turn, so the missing turn of Ann shows that the
    // round is held and not merely paced.
    clock.AdvanceSeconds(10);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_EQ(trace.back(), "PlayerTurnEnd");
    EXPECT_EQ(Count("BuddyTurnStart:Ann"), 0);
    EXPECT_EQ(Count("EnemyTurnStart"), 0);
    loop->NotifyVictory();
    ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
    EXPECT_EQ(trace.back(), "BattleEnd");
    EXPECT_EQ(Count("BattleEnd"), 1);
    // The victory has already fired BattleEnd, so the deferred call has nothing left to do: it
    // completes at once and adds no entry.
    auto deferred = loop->FireDeferredBattleEnd();
    EXPECT_TRUE(deferred.IsCompleted());
    EXPECT_EQ(Count("BattleEnd"), 1);
}

TEST_F(BattleLoopTest, AFieldClearedWithAWaveToComeGoesOnWithTheNextActor) {
    AddHero();
    AddEnemy("Slime");
    RosterDouble roster;
    roster.order = {domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Ann")};
    context.roster = &roster;
    MakeLoop();
    onTurn = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::PlayerTurnStart) {
            KillAllEnemies();
            // The flag has to be up before the loop looks at the field after the hero's turn;
            // otherwise the cleared field would hold the round and Ann would get no turn.
            context.field.pendingWave = true;
        }
        if (event == BattleEvent::BuddyTurnStart) {
            // The wave arrives during Ann's turn and the flag goes down with it. When Wave2 falls
            // in the enemy phase, nothing is left to come and the loop can declare the victory
            // itself.
            context.field.pendingWave = false;
            AddEnemy("Wave2");
        }
    };
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::EnemyTurnEnd && Count("EnemyTurnEnd") == 1) KillAllEnemies();
    };
    Run();
    EXPECT_EQ(Count("BuddyTurnStart:Ann"), 1);
    EXPECT_EQ(Count("EnemyTurnStart"), 1);
    EXPECT_EQ(loop->Outcome(), Outcome::Victory);
}

TEST_F(BattleLoopTest, StunnedAndFallenEnemiesDoNotActAndAStunnedOneKeepsItsAction) {
    AddHero();
    domain::Buff stun(StunRow());
    auto stunList = std::make_unique<StunList>(stun);
    // The list's ownership moves to the enemy below, so a plain pointer is kept to lift the stun
    // later.
    StunList* stunned = stunList.get();
    ScriptedAction strike("strike", trace), guard("guard", trace), smash("smash", trace);
    // Killer and Sleeper have the same two actions but separate pickers, so what Killer takes
    // cannot move Sleeper's sequence on.
    StepPicker first, second, third;
    first.actions = {&strike, &guard};
    second.actions = {&smash};
    third.actions = {&strike, &guard};
    domain::Enemy& killer = AddEnemy("Killer");
    domain::Enemy& victim = AddEnemy("Victim");
    domain::Enemy& sleeper = AddEnemy("Sleeper", std::move(stunList));
    killer.SetRootSelector(&first);
    victim.SetRootSelector(&second);
    sleeper.SetRootSelector(&third);
    // The first enemy's strike fells the second before its place.
    strike.perform = [&](Creature& performer) {
        // Sleeper uses the same action in round 2, so the performer is checked to let only
        // Killer's strike fell Victim.
        if (&performer == &killer) victim.SetCurrentHp(0);
    };
    MakeLoop();
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        // The stun is lifted after the enemies of round 1 have had their phase, so Sleeper misses
        // exactly one action.
        if (event == BattleEvent::EnemyTurnEnd && Count("EnemyTurnEnd") == 1) stunned->stunned = false;
        if (event == BattleEvent::EnemyTurnEnd && Count("EnemyTurnEnd") == 2) KillAllEnemies();
    };
    Run();
    // Round 1: the killer strikes, the victim is gone, the sleeper is stunned (its skip logged).
    // Round 2: the killer guards; the sleeper, awake, still has its first action.
    std::vector<std::string> acts;
    // rfind with position 0 matches only at the start of the line, so this keeps the enemies'
    // actions and drops the turn events.
    for (const auto& line : trace)
        if (line.rfind("act ", 0) == 0) acts.push_back(line);
    EXPECT_EQ(acts, (std::vector<std::string>{"act Killer strike", "act Killer guard", "act Sleeper strike"}));
    // One line for round 1 and none for round 2. The search is for Sleeper's name, so it says
    // nothing about the fallen Victim.
    EXPECT_EQ(std::count(context.log.lines.begin(), context.log.lines.end(), "skipped " + sleeper.DisplayName()), 1);
}

// The hero falling to an enemy's action defeats the battle at once (the revive flow takes over):
// an action that ends without waiting must not let the enemies after it act on the empty field,
// and the phase ends with the battle, without its turn end.
TEST_F(BattleLoopTest, AnEnemyThatFellsTheHeroEndsTheEnemyPhaseBeforeTheNextEnemyActs) {
    Creature& hero = AddHero();
    ScriptedAction strike("strike", trace);
    StepPicker picker;
    picker.actions = {&strike};
    domain::Enemy& first = AddEnemy("First");
    // Acting order follows the order of AddEnemy, not that of the selectors: First was added
    // before Second, so it acts first. Both may share the picker because it holds a single action.
    AddEnemy("Second").SetRootSelector(&picker);
    first.SetRootSelector(&picker);
    // The defeat is notified from inside the action, which then returns without waiting. The loop
    // therefore has to look for the stop itself before it goes on to Second.
    strike.perform = [&](Creature&) {
        hero.SetCurrentHp(0);
        loop->NotifyDefeat();
    };
    MakeLoop();
    Run();
    std::vector<std::string> acts;
    for (const auto& line : trace)
        if (line.rfind("act ", 0) == 0) acts.push_back(line);
    EXPECT_EQ(acts, (std::vector<std::string>{"act First strike"}));
    EXPECT_EQ(loop->Outcome(), Outcome::Defeat);
    EXPECT_EQ(Count("EnemyTurnEnd"), 0);
    // A defeat holds BattleEnd back, since a revive may resume the battle; FireDeferredBattleEnd
    // brings it when the defeat is final.
    EXPECT_EQ(Count("BattleEnd"), 0);
}

TEST_F(BattleLoopTest, AnEnemyFreedBetweenRoundsGivesItsPlaceToTheOneSpawnedAfterIt) {
    // An enemy's storage is kept for the next one, so the newcomer may stand at the freed one's
    // address: it still gets an intent and acts, and the freed one never does again.
    AddHero();
    ScriptedAction hit("hit", trace), rise("rise", trace);
    StepPicker hitter, riser;
    hitter.actions = {&hit};
    riser.actions = {&rise};
    AddEnemy("Keeper").SetRootSelector(&hitter);
    AddEnemy("Gone").SetRootSelector(&hitter);
    domain::IEnemyAction* newcomerIntent = nullptr;
    domain::Enemy* newcomer = nullptr;
    MakeLoop();
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::EnemyTurnEnd && Count("EnemyTurnEnd") == 1) {
            // Gone was added last, so it is at the back. It leaves the context's list first and is
            // freed after that, so the list never holds a pointer to a destroyed enemy.
            Creature* gone = context.enemies.back();
            context.enemies.pop_back();
            // The addresses are compared while the object still exists. After this line the
            // pointer must not be used, and the enemy added next may get the same address.
            std::erase_if(enemyObjects, [gone](const std::unique_ptr<Creature>& owned) { return owned.get() == gone; });
            newcomer = &AddEnemy("New");
            newcomer->SetRootSelector(&riser);
        }
        // In round 1 there is no newcomer yet, so this records the intent of round 2, as it stands
        // when the hero's turn starts.
        if (event == BattleEvent::PlayerTurnStart && newcomer) newcomerIntent = newcomer->CurrentBehavior();
        if (event == BattleEvent::EnemyTurnEnd && Count("EnemyTurnEnd") == 2) KillAllEnemies();
    };
    Run();
    std::vector<std::string> acts;
    for (const auto& line : trace)
        if (line.rfind("act ", 0) == 0) acts.push_back(line);
    // Gone acts once, in round 1. An enemy list that matched by address alone could treat New as
    // Gone and lose or mix up its action.
    EXPECT_EQ(acts, (std::vector<std::string>{"act Keeper hit", "act Gone hit", "act Keeper hit", "act New rise"}));
    EXPECT_EQ(newcomerIntent, &rise);
}

TEST_F(BattleLoopTest, IntentsAreSetBeforeThePlayersPhaseAndAFailureIsLoggedWithoutStoppingTheOthers) {
    AddHero();
    ScriptedAction strike("strike", trace);
    StepPicker broken, working;
    broken.failPick = true;
    working.actions = {&strike};
    // Broken comes before Fine, so Fine's intent can only be set if the loop goes on after the
    // failed pick.
    AddEnemy("Broken").SetRootSelector(&broken);
    domain::Enemy& fine = AddEnemy("Fine");
    fine.SetRootSelector(&working);
    MakeLoop();
    domain::IEnemyAction* intentAtTurn = nullptr;
    onTurn = [&](BattleEvent, const BattleEventCtx&) {
        intentAtTurn = fine.CurrentBehavior();
        KillAllEnemies();
        loop->NotifyVictory();
    };
    // The capture has to exist before the battle runs, because the error is logged while the
    // intents are set.
    log::LogCapture capture;
    Run();
    EXPECT_EQ(intentAtTurn, &strike);
    // One failed enemy gives exactly one error, and the battle still ends normally, as Run would
    // rethrow a failure.
    EXPECT_EQ(capture.Count(log::Level::Error, "[BattleLoop]"), 1);
    EXPECT_TRUE(capture.Contains("no move"));
}

// Intent markers made at once, after a wait the test ends, or cancelled; each marker set is traced.
class MarkerFactory final : public domain::IEnemyIntentFactory {
public:
    // Waits and CancelledAfterAWait take the same path in Create. They differ in what the test
    // does with the pending source: it sets a result for the first and cancels it for the second.
    enum class Mode { AtOnce, Waits, CancelledAtOnce, CancelledAfterAWait };
    explicit MarkerFactory(std::vector<std::string>& trace) : marker(trace) {}
    struct Marker final : domain::IEnemyIntent {
        explicit Marker(std::vector<std::string>& trace) : trace(trace) {}
        // The cast relies on intents being set on enemies only. The entry carries the type code,
        // so the trace shows which enemy got its marker and when.
        void Set(Creature& creature, domain::IEnemyAction&, int, int) override {
            trace.push_back("intent " + static_cast<domain::Enemy&>(creature).EnemyTypeCode);
        }
        void Release() override {}
        void SetVisible(bool) override {}
        std::vector<std::string>& trace;
    };
    platform::async::Task<domain::IEnemyIntent*> Create(std::string, platform::async::CancellationToken) override {
        // Counted before the mode is looked at, so requests that are cancelled or still waiting
        // are included.
        ++created;
        // One marker serves all enemies. The factory owns it, so the factory must outlive its use
        // in the battle.
        if (mode == Mode::AtOnce) return platform::async::Task<domain::IEnemyIntent*>::FromResult(&marker);
        if (mode == Mode::CancelledAtOnce) return platform::async::Task<domain::IEnemyIntent*>::FromCanceled();
        // Each request gets its own source, kept in the order of the requests: waiting[0] belongs
        // to the first enemy asked for, waiting[1] to the second.
        waiting.emplace_back();
        return waiting.back().Task();
    }
    Mode mode = Mode::AtOnce;
    int created = 0;
    std::vector<platform::async::CompletionSource<domain::IEnemyIntent*>> waiting;
    Marker marker;
};

namespace {
// A next-turn behaviour that fells the enemy of its type code among its targets.
class CardBhFellEnemy final : public domain::CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    // Works at once and returns a finished task. Empty targets and targets that are not enemies
    // are skipped, and the other enemies keep their HP.
    platform::async::Task<void> ExecuteAsync(domain::CardBehaviorContext context, platform::async::CancellationToken) override {
        for (Creature* target : context.TargetList())
            if (auto* enemy = target ? target->AsEnemy() : nullptr; enemy && enemy->EnemyTypeCode == victim) enemy->SetCurrentHp(0);
        return platform::async::Task<void>::CompletedTask();
    }
    // Filled from the card's behaviour data through the field registered in StaticClass.
    std::string victim;
};

// The description is built on the first call and kept for the whole run. The class name and the
// field name given here have to match the "$type" and the key in the behaviour JSON, or the card's
// behaviour could not be created and filled.
const tables::BehaviorClassInfo& CardBhFellEnemy::StaticClass() {
    static const tables::BehaviorClassInfo info = tables::BehaviorClassBuilder<CardBhFellEnemy>("CardBhFellEnemy")
                                                      .Root(domain::CardBehavior::StaticRoot())
                                                      .Field("victim", &CardBhFellEnemy::victim)
                                                      .Build();
    return info;
}
}  // namespace

TEST_F(BattleLoopTest, AnEnemyFelledByANextTurnReservationShowsNoIntentAndTheOthersDo) {
    // The card is given a pointer to this registry, so the registry is declared first and outlives
    // it.
    tables::BehaviorTypeRegistry registry;
    domain::RegisterCardBehaviors(registry);
    registry.Register(CardBhFellEnemy::StaticClass());
    tables::Card_AbilityRow ability{};
    ability.CardCode = "Fell";
    ability.TargetType = tables::CardTargetType::AllTarget;
    ability.ExecuteBehaviors = "[]";
    // The card does nothing when executed and carries its only effect here. With "victim" set to
    // "B", it reaches all targets but fells just the enemy of that type code.
    ability.NextTurnBehaviors = R"([{"$type":"CardBhFellEnemy","victim":"B"}])";
    tables::CardRow row{};
    row.CardCode = "Fell";
    std::vector<tables::Card_AbilityRow> rows{ability};
    domain::Card card(row, domain::CardAbility::Select("Fell", rows), domain::TextResolver{}, &registry);

    AddHero();
    ScriptedAction strike("strike", trace);
    StepPicker picker;
    picker.actions = {&strike};
    // The names are also the type codes the markers write and the behaviour compares, so "B" is
    // the enemy that falls.
    for (const char* name : {"A", "B", "C"}) AddEnemy(name).SetRootSelector(&picker);
    MarkerFactory markers(trace);
    context.intents = &markers;
    // Reserved before the battle starts, so it is carried out in the first round, ahead of the
    // enemies' intents.
    context.facade.ReserveNextTurn(&card);
    MakeLoop();
    onTurn = [&](BattleEvent, const BattleEventCtx&) {
        KillAllEnemies();
        loop->NotifyVictory();
    };
    Run();
    // A reservation is used up when it is carried out; one left here would fell its victim again
    // on a later turn.
    EXPECT_TRUE(context.facade.NextTurnReservations().empty());
    std::vector<std::string> seen;
    for (const std::string& line : trace)
        if (line.rfind("intent ", 0) == 0 || line == "PlayerTurnStart") seen.push_back(line);
    // B is gone before its marker is asked for, so the sequence goes from A straight to C, and
    // both stand before the hero's turn.
    EXPECT_EQ(seen, (std::vector<std::string>{"intent A", "intent C", "PlayerTurnStart"}));
    // The factory is a local of this test while the context belongs to the fixture, so the pointer
    // is taken back.
    context.intents = nullptr;
}

TEST_F(BattleLoopTest, EachIntentStandsBeforeTheNextEnemysAndAllBeforeThePlayersPhase) {
    using Mode = MarkerFactory::Mode;
    for (Mode mode : {Mode::AtOnce, Mode::Waits}) {
        SCOPED_TRACE(mode == Mode::AtOnce ? "markers made at once" : "markers made after a wait");
        trace.clear();
        AddHero();
        ScriptedAction strike("strike", trace);
        StepPicker picker;
        picker.actions = {&strike};
        for (const char* name : {"A", "B", "C"}) AddEnemy(name).SetRootSelector(&picker);
        MarkerFactory markers(trace);
        markers.mode = mode;
        context.intents = &markers;
        MakeLoop();
        onTurn = [&](BattleEvent, const BattleEventCtx&) {
            KillAllEnemies();
            loop->NotifyVictory();
        };
        // The task is not run to its end here, because in the waiting mode the test itself has to
        // answer each request.
        run = loop->RunBattle({}, false);
        if (mode == Mode::Waits) {
            for (int i = 0; i < 3; ++i) {
                // On pass i the loop must have asked for marker i + 1: the first pass waits for
                // one pending request, the last for three.
                ASSERT_TRUE(clock.RunUntil([&] { return markers.waiting.size() == static_cast<size_t>(i + 1); }));
                // Gives the loop a second in which it could wrongly ask for the next marker or
                // open the hero's turn; the two checks below show that it did neither.
                clock.AdvanceSeconds(1);
                // The next enemy's marker is asked for only once this one's stands.
                EXPECT_EQ(markers.created, i + 1);
                EXPECT_EQ(Count("PlayerTurnStart"), 0);
                markers.waiting[static_cast<size_t>(i)].SetResult(&markers.marker);
            }
        }
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        EXPECT_NO_THROW(run.Result());
        std::vector<std::string> seen;
        for (const std::string& line : trace)
            if (line.rfind("intent ", 0) == 0 || line == "PlayerTurnStart") seen.push_back(line);
        EXPECT_EQ(seen, (std::vector<std::string>{"intent A", "intent B", "intent C", "PlayerTurnStart"}));
        // The loop goes first, then the enemies it worked on. The pickers, actions and markers are
        // locals of this pass, so nothing from it may be left for the next.
        loop.reset();
        enemyObjects.clear();
        context.enemies.clear();
        context.intents = nullptr;
    }
}

TEST_F(BattleLoopTest, ACancelledIntentEndsTheRoundBeforeTheOtherEnemiesIntentsAndThePlayersPhase) {
    using Mode = MarkerFactory::Mode;
    for (Mode mode : {Mode::CancelledAtOnce, Mode::CancelledAfterAWait}) {
        SCOPED_TRACE(mode == Mode::CancelledAtOnce ? "at once" : "after a wait");
        trace.clear();
        AddHero();
        ScriptedAction strike("strike", trace);
        StepPicker picker;
        picker.actions = {&strike};
        for (const char* name : {"A", "B"}) AddEnemy(name).SetRootSelector(&picker);
        MarkerFactory markers(trace);
        markers.mode = mode;
        context.intents = &markers;
        MakeLoop();
        onTurn = [&](BattleEvent, const BattleEventCtx&) {  // reached only when the cancellation is lost
            KillAllEnemies();
            loop->NotifyVictory();
        };
        run = loop->RunBattle({}, false);
        if (mode == Mode::CancelledAfterAWait) {
            ASSERT_TRUE(clock.RunUntil([&] { return !markers.waiting.empty(); }));
            clock.AdvanceSeconds(1);
            EXPECT_FALSE(run.IsCompleted());
            // The cancellation comes from the marker's own task, not from the caller's token, so
            // the loop must notice it in the awaited result.
            markers.waiting.front().TrySetCanceled();
        }
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        // A cancelled intent is a quiet stop: the battle's task completes without an exception.
        EXPECT_NO_THROW(run.Result());
        // The first enemy's marker was asked for and cancelled; the second enemy's never was.
        EXPECT_EQ(markers.created, 1);
        EXPECT_EQ(Count("PlayerTurnStart"), 0);
        EXPECT_EQ(Count("TurnStart"), 1);
        // Unlike a cancellation by the caller, this one still tells the listeners that the battle
        // ended.
        EXPECT_EQ(Count("BattleEnd"), 1);
        EXPECT_FALSE(loop->IsRunning());
        loop.reset();
        enemyObjects.clear();
        context.enemies.clear();
        context.intents = nullptr;
    }
}

// A hand area that is not the card table.
class OtherHands final : public domain::IHands {
public:
    // The zones are all null and the card lists empty. The class only has to be some other kind of
    // IHands, so that the lookup has something to turn down.
    domain::IHandZone* HandsSort() override { return nullptr; }
    domain::IManaZone* HandsMana() override { return nullptr; }
    domain::ICemeteryZone* HandsCemetery() override { return nullptr; }
    domain::IDeckZone* HandsDeck() override { return nullptr; }
    const std::vector<domain::Card*>& CurrentTurnUseCards() const override { return none; }
    const std::vector<domain::Card*>& PreviousTurnUseCards() const override { return none; }
    void FillUseCardsOf(const Creature*, bool, std::vector<domain::Card*>&) const override {}
    int32_t UseCountOf(const Creature*) const override { return 0; }
    int32_t TurnZeroCostUseCount() const override { return 0; }
    platform::async::Task<void> InsertCardsAsync(std::vector<domain::Card*>, domain::CardInsertTarget, domain::CardInsertSource,
                                       domain::CemeteryReason, bool, platform::async::CancellationToken) override {
        return platform::async::Task<void>::CompletedTask();
    }
    // The two card lists are returned by reference, so the empty vector has to be a member and not
    // a temporary.
    std::vector<domain::Card*> none;
};

class ZeroRandom final : public core::IRandomSource {
public:
    // A fixed value keeps the card table free of chance.
    double NextDouble() override { return 0; }
};

TEST_F(BattleLoopTest, TheHandTableIsTheContextsHandAreaOnlyWhenThatIsTheCardTable) {
    ZeroRandom random;
    HeadlessCardTablePrompt prompt;
    UICardHands table(CardTableServices{&context, &random, &prompt});
    OtherHands other;
    struct Case {
        const char* name;
        domain::IHands* hands;
        UICardHands* expected;
    };
    // Both a missing hand area and one of another type give null, so callers of HandTableOf have
    // to be ready for null. Only the real table comes back, as the same object.
    for (const Case& c : {Case{"none", nullptr, nullptr}, Case{"another hand area", &other, nullptr}, Case{"the card table", &table, &table}}) {
        SCOPED_TRACE(c.name);
        context.hands = c.hands;
        EXPECT_EQ(HandTableOf(context), c.expected);
    }
    // The table and the other hand area are locals, so the fixture's context must not keep a
    // pointer to either.
    context.hands = nullptr;
}

TEST_F(BattleLoopTest, AfterADefeatAndAReviveTheBattleResumesWithoutBattleStartAndEndsOnce) {
    AddHero();
    AddEnemy("Slime");
    MakeLoop();
    onTurn = [&](BattleEvent, const BattleEventCtx&) {
        // Without buddies, the second turn started is the hero's turn in round 2, so the defeat
        // falls after one complete round. That is why one TurnEnd is counted and the turn count is
        // 2.
        if (turnsStarted == 2) loop->NotifyDefeat();
    };
    Run();
    EXPECT_EQ(loop->Outcome(), Outcome::Defeat);
    EXPECT_EQ(Count("BattleEnd"), 0);
    EXPECT_EQ(Count("TurnEnd"), 1);
    EXPECT_EQ(loop->TurnCount(), 2);
    EXPECT_FALSE(loop->AllyInputOpen());

    // The revive: the same loop resumes; the interrupted round's TurnEnd never runs.
    trace.clear();
    onTurn = nullptr;
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::EnemyTurnEnd) KillAllEnemies();
    };
    // The argument makes the loop resume: it starts with TurnStart and keeps its turn count.
    Run(true);
    EXPECT_EQ(Count("BattleStart"), 0);
    EXPECT_EQ(trace.front(), "TurnStart");
    EXPECT_EQ(Count("TurnEnd"), 1);
    EXPECT_EQ(Count("BattleEnd"), 1);
    EXPECT_EQ(loop->Outcome(), Outcome::Victory);
    // Round 1 took the count from 1 to 2 and the interrupted round left it there. The one full
    // round after the revive takes it to 3.
    EXPECT_EQ(loop->TurnCount(), 3);
    // The victory after the revive has fired BattleEnd already, so the earlier defeat must not
    // bring a second one.
    auto deferred = loop->FireDeferredBattleEnd();
    EXPECT_EQ(Count("BattleEnd"), 1);
}

TEST_F(BattleLoopTest, AFinalDefeatFiresTheDeferredBattleEndOnceHoweverOftenAsked) {
    AddHero();
    AddEnemy("Slime");
    MakeLoop();
    onTurn = [&](BattleEvent, const BattleEventCtx&) { loop->NotifyDefeat(); };
    Run();
    // The battle has stopped without BattleEnd. The first call fires it; the second finds it done
    // and completes without another entry.
    auto first = loop->FireDeferredBattleEnd();
    auto second = loop->FireDeferredBattleEnd();
    EXPECT_TRUE(first.IsCompleted() && second.IsCompleted());
    EXPECT_EQ(Count("BattleEnd"), 1);
}

TEST_F(BattleLoopTest, TheCallersCancellationEndsTheLoopQuietlyWithoutBattleEnd) {
    AddHero();
    AddEnemy("Slime");
    MakeLoop();
    // The hero's turn stays open, so the cancellation reaches the loop while it waits for input.
    endTurns = false;
    platform::async::CancellationTokenSource caller;
    run = loop->RunBattle(caller.Token(), false);
    clock.AdvanceSeconds(1);
    EXPECT_TRUE(loop->AllyInputOpen());
    caller.Cancel();
    ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
    // The caller asked for this stop, so it is no failure: the task ends without an exception, the
    // window is closed, and the listeners hear no BattleEnd.
    EXPECT_NO_THROW(run.Result());
    EXPECT_EQ(Count("BattleEnd"), 0);
    EXPECT_FALSE(loop->AllyInputOpen());
    EXPECT_FALSE(loop->IsRunning());
}

// The pause before a buddy's turn is a wait of the battle: a battle stopped during it ends in
// the next frame or so, without the buddy's turn and quietly (the caller's cancellation without
// BattleEnd, a victory with it, once).
TEST_F(BattleLoopTest, ABattleStoppedInThePauseBeforeABuddysTurnEndsWithoutThatTurn) {
    enum class Stop { CallerCancels, Victory };
    for (const Stop stop : {Stop::CallerCancels, Stop::Victory}) {
        SCOPED_TRACE(stop == Stop::Victory ? "victory" : "caller cancels");
        // StartHeroAndAnn empties the trace but not the recorded times, so they are cleared here
        // for each pass.
        tracer.times.clear();
        RosterDouble roster;
        StartHeroAndAnn(roster);
        platform::async::CancellationTokenSource caller;
        run = loop->RunBattle(caller.Token(), false);
        ASSERT_TRUE(clock.RunUntil([&] { return Count("PlayerTurnEnd") == 1; }));
        // Half the pacing puts the stop in the middle of the pause: the hero's turn has ended and
        // Ann's has not begun.
        clock.AdvanceSeconds(BattleLoop::BUDDY_TURN_PACING / 2);
        ASSERT_EQ(Count("BuddyTurnStart:Ann"), 0);
        ASSERT_FALSE(run.IsCompleted());
        // Taken in unscaled time, the time the pause itself is measured in.
        const double stoppedAt = frames.Time().UnscaledTime;
        if (stop == Stop::Victory) {
            KillAllEnemies();
            loop->NotifyVictory();
        } else {
            caller.Cancel();
        }
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        EXPECT_NO_THROW(run.Result());
        // Half of the pause was still to run at the stop. Ending in less than a quarter of it
        // proves that the wait was cut short and did not simply run out.
        EXPECT_LT(frames.Time().UnscaledTime - stoppedAt, BattleLoop::BUDDY_TURN_PACING / 4);
        EXPECT_EQ(Count("BuddyTurnStart:Ann"), 0);
        // Ann's turn was never opened, so there is nothing to release.
        EXPECT_EQ(Count("release"), 0);
        EXPECT_EQ(Count("BattleEnd"), stop == Stop::Victory ? 1 : 0);
        EXPECT_EQ(loop->Outcome(), stop == Stop::Victory ? Outcome::Victory : Outcome::None);
        EXPECT_FALSE(loop->IsRunning());
        // The roster is a local of this pass, so the context lets go of it before the pass ends.
        context.roster = nullptr;
        loop.reset();
    }
}

// A battle that stops inside a buddy's turn never reaches its BuddyTurnEnd: the loop itself
// releases the turn, exactly once, before anything of the battle's end; a stop in the hero's own
// phase, or a buddy turn that ended normally, releases nothing more.
TEST_F(BattleLoopTest, ABattleThatStopsInsideABuddysTurnReleasesThatTurnOnce) {
    enum class Stop { Victory, Defeat, Cancel };
    struct Case {
        const char* name;
        Stop stop;
        BattleEvent at;  // the turn in which the battle stops
        int releases;
    };
    // A release is expected only where Ann's turn has started and its end has not been told. In
    // the hero's turn hers has not begun, and in the enemies' turn it has already ended normally.
    const Case cases[] = {
        {"victory on the buddy's card", Stop::Victory, BattleEvent::BuddyTurnStart, 1},
        {"the hero dies in the buddy's turn", Stop::Defeat, BattleEvent::BuddyTurnStart, 1},
        {"cancelled in the buddy's turn", Stop::Cancel, BattleEvent::BuddyTurnStart, 1},
        {"victory in the hero's turn", Stop::Victory, BattleEvent::PlayerTurnStart, 0},
        {"the hero dies in the enemies' turn", Stop::Defeat, BattleEvent::EnemyTurnStart, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RosterDouble roster;
        StartHeroAndAnn(roster);
        // With the automatic end on, the turn would be ended before onEvent runs. Off, the stop
        // falls into a turn that is really open, and the hook below ends the other turns itself.
        endTurns = false;
        platform::async::CancellationTokenSource caller;
        onEvent = [&](BattleEvent event, const BattleEventCtx&) {
            // Every turn but the stopping one ends at once.
            if (event != c.at) {
                if (event == BattleEvent::PlayerTurnStart || event == BattleEvent::BuddyTurnStart) loop->EndPlayerTurn();
                return;
            }
            if (c.stop == Stop::Victory) {
                KillAllEnemies();
                loop->NotifyVictory();
            } else if (c.stop == Stop::Defeat) {
                loop->NotifyDefeat();
            } else {
                caller.Cancel();
            }
        };
        run = loop->RunBattle(caller.Token(), false);
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        EXPECT_NO_THROW(run.Result());
        EXPECT_EQ(Count("release"), c.releases);
        // Her turn end is told only in the case that reaches the enemies' turn; in the others the
        // battle stops before or inside her turn.
        EXPECT_EQ(Count("BuddyTurnEnd:Ann"), c.at == BattleEvent::EnemyTurnStart ? 1 : 0);
        // Only a victory has a BattleEnd to compare with here: a defeat holds it back and the
        // caller's cancellation leaves it out.
        if (c.releases > 0 && c.stop == Stop::Victory) {
            // Released before the battle's end is told, so its listeners find the hero's piles.
            const auto release = std::find(trace.begin(), trace.end(), "release");
            const auto end = std::find(trace.begin(), trace.end(), "BattleEnd");
            ASSERT_NE(end, trace.end());
            EXPECT_LT(release, end);
        }
        context.roster = nullptr;
        loop.reset();
    }
}

// Records what the loop reports of each ally turn's end and of a round cut short by victory.
class TelemetryRecorder final : public IBattleTelemetry {
public:
    // The hero's turn comes with an empty buddy code, so "turn end:" is the hero's and "close:Ann"
    // is Ann's.
    void CaptureAllyTurnEnd(std::string_view buddyCode) override { calls.push_back("turn end:" + std::string(buddyCode)); }
    void CloseRoundOnVictory(std::string_view buddyCode) override { calls.push_back("close:" + std::string(buddyCode)); }
    void FlushRoundOnVictory() override { calls.push_back("flush"); }
    std::vector<std::string> calls;
};

// Victory as the window opens: the turn is already ended and the battle won when the window
// starts, so it ends at once, cancelled. Victory while the jobs wait: the hero ends the turn in
// the window while a queued job still runs, and the battle is won before the job ends. Victory
// in a buddy's window: the hero's turn ends at once, the buddy's window stays open. The hero
// ends the turn in the window: the turn's end follows, and the battle is won after the round.
enum class TurnEnd {
    HeroEndsTheTurnInTheWindow,
    VictoryInTheWindow,
    VictoryAsTheWindowOpens,
    VictoryWhileTheJobsWait,
    VictoryInABuddysWindow,
    // The caller stops the battle while the hero may still act: nothing is reported and the
    // outcome stays None.
    CallerCancelsInTheWindow,
    VictoryAfterTheRound
};
struct TelemetryCase {
    // Also used as the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    TurnEnd end;
    // The reports expected, in order; an empty list means that none may come.
    std::vector<std::string> calls;
};

class BattleLoopTelemetryTest : public BattleLoopTest, public ::testing::WithParamInterface<TelemetryCase> {};

TEST_P(BattleLoopTelemetryTest, ClosesARoundCutShortByVictoryAndOnlyThat) {
    const TelemetryCase& test = GetParam();
    AddHero();
    AddEnemy("Slime");
    TelemetryRecorder telemetry;
    context.telemetry = &telemetry;
    MakeLoop();
    platform::async::CancellationTokenSource caller;
    if (test.end == TurnEnd::VictoryAfterTheRound || test.end == TurnEnd::HeroEndsTheTurnInTheWindow) {
        // Only this case leaves the window open for the test to close. In the other one the turn
        // ends by itself, and both are won by the kill at the enemies' turn end.
        if (test.end == TurnEnd::HeroEndsTheTurnInTheWindow) endTurns = false;
        onEvent = [&](BattleEvent event, const BattleEventCtx&) {
            if (event == BattleEvent::EnemyTurnEnd) KillAllEnemies();
        };
    } else if (test.end == TurnEnd::VictoryAsTheWindowOpens) {
        // endTurns is still on here, so the turn has been ended by the time this hook declares the
        // victory.
        onEvent = [&](BattleEvent event, const BattleEventCtx&) {
            if (event != BattleEvent::PlayerTurnStart) return;
            KillAllEnemies();
            loop->NotifyVictory();
        };
    } else {
        endTurns = false;
    }
    platform::async::CompletionSource<void> gate;
    RosterDouble roster;
    if (test.end == TurnEnd::VictoryWhileTheJobsWait) {
        onTurn = [&](BattleEvent, const BattleEventCtx&) {
            // The job takes its own copy of the gate, which shares its completion with the test's
            // one, and stays in the queue until the gate is opened.
            context.facade.PushExecute([gate](platform::async::CancellationToken) -> platform::async::Task<void> {
                auto wait = gate.Task();
                co_await wait;
            });
        };
    } else if (test.end == TurnEnd::VictoryInABuddysWindow) {
        roster.order = {domain::AllyActor::Player(), domain::AllyActor::OfBuddy("Ann")};
        context.roster = &roster;
        onTurn = [&](BattleEvent event, const BattleEventCtx&) {
            // Ends the hero's turn only, so the battle comes to rest in Ann's open window.
            if (event == BattleEvent::PlayerTurnStart) loop->EndPlayerTurn();
        };
    }
    run = loop->RunBattle(caller.Token(), false);
    // The two cases left out here need nothing from the test: their hooks carry the battle to its
    // end.
    if (test.end != TurnEnd::VictoryAsTheWindowOpens && test.end != TurnEnd::VictoryAfterTheRound) {
        // Long enough to pass the pause before a buddy, so in the buddy case the open window is
        // Ann's.
        clock.AdvanceSeconds(1);
        ASSERT_TRUE(loop->AllyInputOpen());
        if (test.end == TurnEnd::VictoryInABuddysWindow) {
            ASSERT_EQ(Count("BuddyTurnStart:Ann"), 1);
        }
        if (test.end == TurnEnd::VictoryWhileTheJobsWait) {
            // Closes the input while the queued job still runs. The turn's end is not told yet, so
            // the victory below falls between the two.
            loop->EndPlayerTurn();
            clock.AdvanceSeconds(1);
            ASSERT_FALSE(loop->AllyInputOpen()) << "the turn was ended; its job still runs";
            ASSERT_EQ(Count("PlayerTurnEnd"), 0);
        }
        if (test.end == TurnEnd::HeroEndsTheTurnInTheWindow) {
            ASSERT_EQ(Count("PlayerTurnEnd"), 0);
            loop->EndPlayerTurn();
        } else if (test.end == TurnEnd::CallerCancelsInTheWindow) {
            caller.Cancel();
        } else {
            KillAllEnemies();
            loop->NotifyVictory();
        }
    }
    ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
    EXPECT_NO_THROW(run.Result());
    // The whole list is compared, so a round that is closed twice, or closed after a normal turn
    // end, fails too.
    EXPECT_EQ(telemetry.calls, test.calls);
    EXPECT_EQ(loop->Outcome(), test.end == TurnEnd::CallerCancelsInTheWindow ? Outcome::None : Outcome::Victory);
    // The job that waits on the gate (it hears no cancellation) ends, so nothing it holds
    // outlives the case.
    gate.TrySetResult();
    // Gives the released job the frames it needs to finish before the gate and the roster go.
    clock.AdvanceSeconds(1);
    context.telemetry = nullptr;
    context.roster = nullptr;
}

// The pattern behind the cases: a turn that ends normally reports its turn end. A victory before
// that closes the round for the actor whose turn it is and then flushes it. With Ann, the hero's
// "turn end:" comes first and "close:Ann" follows. A victory after the enemies' phase closes
// nothing, because the hero's turn was already reported.
INSTANTIATE_TEST_SUITE_P(
    Ends, BattleLoopTelemetryTest,
    ::testing::Values(TelemetryCase{"HeroEndsTheTurnInTheWindow", TurnEnd::HeroEndsTheTurnInTheWindow, {"turn end:"}},
                      TelemetryCase{"VictoryInTheWindow", TurnEnd::VictoryInTheWindow, {"close:", "flush"}},
                      TelemetryCase{"VictoryAsTheWindowOpens", TurnEnd::VictoryAsTheWindowOpens, {"close:", "flush"}},
                      TelemetryCase{"VictoryWhileTheJobsWait", TurnEnd::VictoryWhileTheJobsWait, {"close:", "flush"}},
                      TelemetryCase{"VictoryInABuddysWindow", TurnEnd::VictoryInABuddysWindow, {"turn end:", "close:Ann", "flush"}},
                      TelemetryCase{"CallerCancels", TurnEnd::CallerCancelsInTheWindow, {}},
                      TelemetryCase{"VictoryAfterTheRound", TurnEnd::VictoryAfterTheRound, {"turn end:"}}),
    [](const ::testing::TestParamInfo<TelemetryCase>& info) { return std::string(info.param.name); });

TEST_F(BattleLoopTest, AnEndedTurnWaitsForTheQueuedJobsBeforeItsTurnEnd) {
    AddHero();
    AddEnemy("Slime");
    MakeLoop();
    platform::async::CompletionSource<void> gate;
    onTurn = [&](BattleEvent, const BattleEventCtx&) {
        // Only the first turn queues a job, so no later turn would wait on the gate.
        if (turnsStarted != 1) return;
        context.facade.PushExecute([gate](platform::async::CancellationToken) -> platform::async::Task<void> {
            auto wait = gate.Task();
            co_await wait;
        });
    };
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::EnemyTurnEnd) KillAllEnemies();
    };
    run = loop->RunBattle({}, false);
    clock.AdvanceSeconds(5);
    // Five seconds after the turn was ended its end is still not told, so the loop is waiting for
    // the job and not for input.
    EXPECT_EQ(trace.back(), "PlayerTurnStart");
    EXPECT_FALSE(loop->AllyInputOpen()) << "the turn was ended; only its jobs are awaited";
    gate.SetResult();
    ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
    EXPECT_EQ(Count("PlayerTurnEnd"), 1);
    EXPECT_EQ(loop->Outcome(), Outcome::Victory);
}

TEST_F(BattleLoopTest, AnEnemyActionThatWaitsHoldsTheNextEnemyAndTheEndOfThePhase) {
    enum class Release { Succeeds, Fails, CallerCancels };
    AddHero();
    ScriptedAction slow("slow", trace), quick("quick", trace);
    StepPicker slowMoves, quickMoves;
    slowMoves.actions = {&slow};
    quickMoves.actions = {&quick};
    AddEnemy("A").SetRootSelector(&slowMoves);
    AddEnemy("B").SetRootSelector(&quickMoves);
    // Set once for all passes, since the hook belongs to the fixture and outlives each loop. The
    // passes that fail or are cancelled never reach this event.
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::EnemyTurnEnd) KillAllEnemies();
    };
    for (const Release release : {Release::Succeeds, Release::Fails, Release::CallerCancels}) {
        SCOPED_TRACE(static_cast<int>(release));
        trace.clear();
        // The pass before may have left the enemies at 0 HP, and a battle does not start on an
        // empty field.
        for (Creature* enemy : context.enemies) enemy->SetCurrentHp(enemy->MaxHp());
        platform::async::CompletionSource<void> gate;
        // Each pass has its own gate, and the action asks for the task when it is performed, so it
        // waits on the gate of the current pass.
        slow.wait = [&] { return gate.Task(); };
        platform::async::CancellationTokenSource caller;
        MakeLoop();
        run = loop->RunBattle(caller.Token(), false);
        clock.AdvanceSeconds(5);
        ASSERT_FALSE(run.IsCompleted());
        EXPECT_EQ(trace.back(), "act A slow");
        switch (release) {
            case Release::Succeeds: gate.SetResult(); break;
            case Release::Fails: gate.TrySetException(std::make_exception_ptr(std::runtime_error("broken move"))); break;
            case Release::CallerCancels:
                // The action does not heed the token: the loop goes on when it ends.
                caller.Cancel();
                gate.SetResult();
                break;
        }
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        // One past A's action, so only what came after the held action is compared.
        const auto tail = std::find(trace.begin(), trace.end(), "act A slow") + 1;
        switch (release) {
            case Release::Succeeds:
                EXPECT_NO_THROW(run.Result());
                EXPECT_EQ(std::vector<std::string>(tail, trace.end()),
                          (std::vector<std::string>{"act B quick", "EnemyTurnEnd", "TurnEnd", "BattleEnd"}));
                break;
            case Release::Fails:
                EXPECT_THROW(run.Result(), std::runtime_error);
                // B does not act and neither the phase nor the round gets its end event, yet
                // BattleEnd is told before the failure reaches the caller.
                EXPECT_EQ(std::vector<std::string>(tail, trace.end()), (std::vector<std::string>{"BattleEnd"}));
                break;
            case Release::CallerCancels:
                EXPECT_NO_THROW(run.Result());
                EXPECT_EQ(loop->Outcome(), Outcome::None);
                // No event of the phase or the round follows, and no BattleEnd.
                for (auto it = tail; it != trace.end(); ++it) EXPECT_EQ(it->rfind("act ", 0), 0u) << *it;
                break;
        }
        // The function holds a reference to this pass's gate, so it is dropped before the gate
        // goes.
        slow.wait = nullptr;
    }
}

// After the tracer: holds one event on a gate, or fails it at once.
class HoldAt final : public IBattleEventHandler {
public:
    // A null gate means that the event fails at once; otherwise the event waits until the test
    // settles the gate.
    HoldAt(BattleEvent at, platform::async::CompletionSource<void>* gate) : at_(at), gate_(gate) {}
    platform::async::Task<void> Handle(BattleEvent event, const BattleEventCtx&, const platform::async::CancellationToken&) override {
        // Other events pass straight through, so one chosen step alone decides the result.
        if (event != at_) return platform::async::Task<void>::CompletedTask();
        if (!gate_) return platform::async::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("broken step")));
        return gate_->Task();
    }

private:
    BattleEvent at_;
    platform::async::CompletionSource<void>* gate_;
};

TEST_F(BattleLoopTest, AnEnemyPhaseEventThatWaitsHoldsTheRestOfThePhaseAndOneThatFailsEndsIt) {
    enum class Step { WaitsThenSucceeds, WaitsThenFails, FailsAtOnce };
    AddHero();
    ScriptedAction hit("hit", trace);
    StepPicker moves;
    moves.actions = {&hit};
    AddEnemy("A").SetRootSelector(&moves);
    onEvent = [&](BattleEvent event, const BattleEventCtx&) {
        if (event == BattleEvent::EnemyTurnEnd) KillAllEnemies();
    };
    struct Case {
        BattleEvent at;
        Step step;
        std::vector<std::string> after;  // the trace after the held event
    };
    // A failure has the same result whether it comes at once or after a wait: the rest of the
    // round is dropped and only BattleEnd follows. In the EnemyTurnEnd cases the enemies are
    // already dead when the step fails, and the battle still ends in the failure.
    const Case cases[] = {
        {BattleEvent::EnemyTurnStart, Step::WaitsThenSucceeds, {"act A hit", "EnemyTurnEnd", "TurnEnd", "BattleEnd"}},
        {BattleEvent::EnemyTurnStart, Step::WaitsThenFails, {"BattleEnd"}},
        {BattleEvent::EnemyTurnStart, Step::FailsAtOnce, {"BattleEnd"}},
        {BattleEvent::EnemyTurnEnd, Step::WaitsThenSucceeds, {"TurnEnd", "BattleEnd"}},
        {BattleEvent::EnemyTurnEnd, Step::WaitsThenFails, {"BattleEnd"}},
        {BattleEvent::EnemyTurnEnd, Step::FailsAtOnce, {"BattleEnd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.at)) + " " + std::to_string(static_cast<int>(c.step)));
        trace.clear();
        for (Creature* enemy : context.enemies) enemy->SetCurrentHp(enemy->MaxHp());
        platform::async::CompletionSource<void> gate;
        HoldAt hold(c.at, c.step == Step::FailsAtOnce ? nullptr : &gate);
        // The tracer stands before the holding handler, so the event is in the trace, and the
        // onEvent hook has run, before the step waits or fails.
        loop = std::make_unique<BattleLoop>(context, std::make_unique<BattleEventBus>(std::vector<IBattleEventHandler*>{&tracer, &hold}));
        run = loop->RunBattle({}, false);
        if (c.step != Step::FailsAtOnce) {
            clock.AdvanceSeconds(5);
            ASSERT_FALSE(run.IsCompleted());
            // The held event is still the last one after five seconds: the phase waits for its
            // handlers.
            EXPECT_EQ(trace.back(), ToString(c.at));
            if (c.step == Step::WaitsThenSucceeds) {
                gate.SetResult();
            } else {
                gate.TrySetException(std::make_exception_ptr(std::runtime_error("broken step")));
            }
        }
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        if (c.step == Step::WaitsThenSucceeds) {
            EXPECT_NO_THROW(run.Result());
            EXPECT_EQ(loop->Outcome(), Outcome::Victory);
        } else {
            EXPECT_THROW(run.Result(), std::runtime_error);
        }
        // The chosen event occurs once, as each battle here has a single round, so the first match
        // is the held one.
        const auto held = std::find(trace.begin(), trace.end(), std::string(ToString(c.at)));
        ASSERT_NE(held, trace.end());
        EXPECT_EQ(std::vector<std::string>(held + 1, trace.end()), c.after);
        EXPECT_FALSE(loop->IsRunning());
    }
}

TEST_F(BattleLoopTest, ABattleNeverStartsOnAnEmptyField) {
    AddHero();
    MakeLoop();
    log::LogCapture capture;
    // Run would rethrow a failure, so the empty field is reported through the log and the Error
    // outcome and not as an exception. Not even BattleStart is told.
    Run();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(loop->Outcome(), Outcome::Error);
    EXPECT_EQ(capture.Count(log::Level::Error, "[BattleLoop]"), 1);
    EXPECT_FALSE(loop->IsRunning());
}

TEST_F(BattleLoopTest, AHandlerFailureEndsTheLoopAfterItsFinalStep) {
    // A failure in each phase: no later step of the round runs, BattleEnd still fires.
    AddHero();
    AddEnemy("Slime");
    // One event from the opening of the hero's turn, one from its close and one from the enemies'
    // phase, so that each goes through a different stretch of the round.
    for (const BattleEvent failing : {BattleEvent::PlayerTurnStart, BattleEvent::PlayerTurnEnd, BattleEvent::EnemyTurnStart}) {
        SCOPED_TRACE(std::string(ToString(failing)));
        trace.clear();
        MakeLoop();
        onEvent = [&](BattleEvent event, const BattleEventCtx&) {
            // Thrown from inside the event's handler, after the tracer has written the event. For
            // PlayerTurnStart the turn has already been ended by then.
            if (event == failing) throw std::runtime_error("broken handler");
        };
        run = loop->RunBattle({}, false);
        ASSERT_TRUE(clock.RunUntil([&] { return run.IsCompleted(); }));
        EXPECT_THROW(run.Result(), std::runtime_error);
        // Guards the index below: with fewer than two entries, size() - 2 would wrap around to a
        // huge number.
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(trace.back(), "BattleEnd");
        // The failing event directly before BattleEnd shows that no other step of the round came
        // between them.
        EXPECT_EQ(trace[trace.size() - 2], ToString(failing));
        EXPECT_FALSE(loop->IsRunning());
        // A failure must leave the input closed as well, or the hero could go on acting in a
        // battle that has ended.
        EXPECT_FALSE(loop->AllyInputOpen());
    }
}

}  // namespace
}  // namespace cb::battle::test
