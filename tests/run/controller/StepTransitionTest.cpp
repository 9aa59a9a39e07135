// The edges of a run's step graph that the dispatch and the first steps decide, each with the
// composition's other steps replaced by recorders.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MapNode.h"
#include "managers/behaviors/GameBehaviors.h"
#include "managers/observer/ObserverManager.h"
#include "managers/time/TimeManager.h"
#include "battle/queue/IBattleLoop.h"
#include "domain/card/Card.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "run/controller/GameSequenceSteps.h"
#include "run/controller/RunController.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SpecTables.h"
#include "tests/fixtures/CreatureFixture.h"
#include "tests/fixtures/StrikeCardRows.h"

namespace cb::run {
namespace {

// Builds a controller for a case, puts it on one step with Play or a direct ChangeState, and reads
// the step it lands on by that step's name. The recorders do nothing on entry, so a transition
// stops at the first one it reaches, while a real step handed to Make may move on by itself. The
// fixture owns the clock, lookup, save store and step config, and the controller gets them by
// address, so a controller has to be gone before its config is replaced. Cases that share a
// fixture therefore reset the config before Make and leave the last step with
// ChangeState(nullptr).
class SlotRecorder final : public GameSequenceState {
public:
    explicit SlotRecorder(StepSlot slot) : name_(ToString(slot)) {}
    std::string_view Name() const override { return name_; }
    void OnEnter(RunController&) override {}
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}

private:
    // Held as a string because Name() returns a view into it; the view lasts as long as the step
    // does.
    std::string name_;
};

// The Result slot needs a recorder of the result type: the dying-hero test reads that slot back
// with a static_cast to GameSequenceResult, which would be undefined behaviour on a SlotRecorder.
class SlotResultRecorder final : public GameSequenceResult {
public:
    std::string_view Name() const override { return "Result"; }
};

class TransitionTest : public ::testing::Test {
protected:
    TransitionTest() {
        EXPECT_TRUE(managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared()));
        // The empty behaviour list is enough here: the card is only put into decks, and the battle
        // loop of these tests plays no cards.
        lookup.Build(tables::SpecTables::Build(test::StrikeCardRows(0, "[]")));
    }

    // A controller over a lobby dungeon map with a recorder in every slot but those given.
    std::unique_ptr<RunController> Make(RunStart start, std::vector<std::pair<StepSlot, std::unique_ptr<GameSequenceState>>> real = {},
                                        bool withBooty = false) {
        RunControllerServices services;
        services.Battle.Time = &time;
        services.Battle.Observer = &hub;
        services.Battle.Lookup = &lookup;
        services.Saves = &saves;
        services.MapConfig = std::make_shared<domain::MapGenerationConfig>();
        services.SeedPair = std::make_pair(11, 22);
        // The factory is copied at this point, so a test that wants its own loop has to assign
        // loopFactory before it calls Make.
        services.Battle.LoopFactory = loopFactory;
        auto controller = std::make_unique<RunController>(std::move(services));
        auto dungeon = std::make_shared<domain::DungeonData>();
        dungeon->CodeName = "Chapter_02";
        start.LobbyDungeon = dungeon;
        // EXPECT and not ASSERT, because a fatal gtest assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(controller->Initialize(start));
        for (size_t i = 0; i < StepSlotCount; ++i) {
            const auto slot = static_cast<StepSlot>(i);
            // The two slots can stay empty because an empty slot is a case of its own: the room
            // end goes on to the booty only when that slot is filled.
            if (slot == StepSlot::ChapterAdvance || (slot == StepSlot::Booty && !withBooty)) continue;
            if (slot == StepSlot::Result) config.SetSlot(slot, std::make_unique<SlotResultRecorder>());
            else config.SetSlot(slot, std::make_unique<SlotRecorder>(slot));
        }
        // Runs after the recorders are in place, so a real step replaces the recorder of its slot.
        for (auto& [slot, step] : real) config.SetSlot(slot, std::move(step));
        // The sequence gets the address of the config, so a slot changed after Make still counts;
        // the missing-Shop test empties one that way.
        controller->Sequence().Initialize(&config);
        return controller;
    }

    // Copies the name, so the result outlives the step; with no current step it gives "none" and
    // does not dereference null.
    std::string Current(RunController& controller) {
        const GameSequenceState* step = controller.Sequence().CurrentState();
        return step ? std::string(step->Name()) : "none";
    }

    domain::test::CombatBindings bindings;
    // Declared ahead of clock and time, which are built over it: members are constructed in this
    // order and destroyed in reverse.
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    managers::TimeManager time{frames};
    managers::ObserverManager hub;
    catalog::SpecLookup lookup;
    InProcessRunSaveStore saves;
    // Owns the steps in its slots, so assigning a fresh config destroys those of the case before.
    DungeonSequenceConfig config;
    battle::BattleLoopFactory loopFactory;
};

// A battle loop that runs until told how it ended.
class WaitingLoop final : public battle::IBattleLoop {
public:
    battle::BattleTurnPhase CurrentPhase() const override { return battle::BattleTurnPhase::Player; }
    bool AllyInputOpen() const override { return false; }
    bool IsRunning() const override { return running; }
    platform::async::Task<void> RunBattle(platform::async::CancellationToken, bool) override {
        running = true;
        // The task stays pending until Finish completes the source, which keeps the battle step
        // waiting for as long as the test likes.
        return end.Task();
    }
    void NotifyDefeat() override { Finish("defeat"); }
    void NotifyVictory() override { Finish("victory"); }
    void EndPlayerTurn() override {}
    platform::async::Task<void> FireDeferredBattleEnd() override { return platform::async::Task<void>::CompletedTask(); }
    void Finish(const char* outcome) {
        calls->push_back(outcome);
        // Cleared before the source completes, so code resumed by the completion already finds the
        // loop stopped.
        running = false;
        end.TrySetResult();
    }
    bool running = false;
    // Points at a list of the test, since the loop itself is gone when the calls are checked; it
    // must be set before the first Finish.
    std::vector<std::string>* calls = nullptr;
    platform::async::CompletionSource<void> end;
};

TEST_F(TransitionTest, TheRoomDispatchSendsEachRoomToItsStepAndAnnouncesOnlyRoomsWithoutABattle) {
    struct Case {
        const char* name;
        std::optional<domain::MapRoomType> type;  // none: no current node
        // What a mystery room turned out to be. It wins over the type: Mystery resolved to Monster
        // goes to Battle and is not announced.
        std::optional<domain::MapRoomType> resolved;
        const char* step;
        bool roomReady;
    };
    using T = domain::MapRoomType;
    // Treasure and unresolved mystery rooms have no step of their own here: they are announced
    // once and land on DungeonRoomEnd.
    const Case cases[] = {
        {"no node", std::nullopt, std::nullopt, "Path", false},
        {"start", T::Start, std::nullopt, "Path", false},
        {"monster", T::Monster, std::nullopt, "Battle", false},
        {"elite", T::Elite, std::nullopt, "Battle", false},
        {"boss", T::Boss, std::nullopt, "Battle", false},
        {"rest", T::Rest, std::nullopt, "Rest", true},
        {"shop", T::Shop, std::nullopt, "Shop", true},
        {"treasure", T::Treasure, std::nullopt, "DungeonRoomEnd", true},
        {"mystery", T::Mystery, std::nullopt, "DungeonRoomEnd", true},
        {"mystery fight", T::Mystery, T::Monster, "Battle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config = DungeonSequenceConfig{};
        auto controller = Make(RunStart{});
        int32_t ready = 0;
        controller->OnRoomReady = [&](const domain::MapNode&) { ++ready; };
        domain::MapNode node(900, 0, 1);
        if (c.type) {
            node.SetRoomType(*c.type);
            node.SetResolvedType(c.resolved);
            controller->Field().SetCurrentNodeInternal(&node);
        }
        controller->Play();
        EXPECT_EQ(Current(*controller), c.step);
        EXPECT_EQ(ready, c.roomReady ? 1 : 0);
        (void)controller->Sequence().ChangeState(nullptr);
        // The node is declared after the controller and so dies first; clearing the field keeps
        // the controller's teardown from holding a pointer to a dead node.
        controller->Field().SetCurrentNodeInternal(nullptr);
    }
}

TEST_F(TransitionTest, ARoomWhoseStepTheRunHasNotGotEndsAtOnceWithAnError) {
    auto controller = Make(RunStart{});
    // Emptied after Make has filled it, so the dispatch meets a room type whose slot holds null
    // and has to fall through to the room end.
    config.SetSlot(StepSlot::Shop, nullptr);
    domain::MapNode node(900, 0, 1);
    node.SetRoomType(domain::MapRoomType::Shop);
    controller->Field().SetCurrentNodeInternal(&node);
    controller->Play();
    EXPECT_EQ(Current(*controller), "DungeonRoomEnd");
    // Fatal on purpose of the next line: front() on an empty list is undefined.
    ASSERT_EQ(controller->Errors().size(), 1u);
    EXPECT_NE(controller->Errors().front().find("no Shop step"), std::string::npos);
    controller->Field().SetCurrentNodeInternal(nullptr);
}

TEST_F(TransitionTest, TheRestoreGoesToTheAwaitedResultWithItsStoredOutcomeOrToTheMapSkippingOneSave) {
    struct Case {
        bool awaiting, success;
        const char* step;
    };
    for (const Case& c : {Case{true, true, "Result"}, Case{true, false, "Result"}, Case{false, false, "Path"}}) {
        config = DungeonSequenceConfig{};
        RunStart start;
        start.AwaitingResult = c.awaiting;
        start.ResultIsSuccess = c.success;
        std::vector<std::pair<StepSlot, std::unique_ptr<GameSequenceState>>> real;
        real.emplace_back(StepSlot::Restore, std::make_unique<GameSequenceRestore>());
        real.emplace_back(StepSlot::Result, std::make_unique<CampaignSequenceResult>());
        auto controller = Make(start, std::move(real));
        (void)controller->Sequence().ChangeState(StepSlot::Restore);
        // The Result slot holds the real campaign step here, so it answers with its class name,
        // while Path is a recorder and answers with its slot name.
        const std::string expected = c.awaiting ? "CampaignSequenceResult" : "Path";
        EXPECT_EQ(Current(*controller), expected);
        if (c.awaiting) {
            EXPECT_TRUE(controller->Ended());
            EXPECT_EQ(controller->EndedInSuccess(), c.success);
        } else {
            EXPECT_TRUE(controller->IsRestoring());
            // The first SaveSession after a restore uses up the skip and writes nothing; the
            // second one writes, so the store's count goes 0, then 1.
            controller->SaveSession();
            EXPECT_EQ(saves.SaveCount(), 0) << "the first save after a restore is skipped";
            controller->SaveSession();
            EXPECT_EQ(saves.SaveCount(), 1);
        }
        (void)controller->Sequence().ChangeState(nullptr);
        saves.Delete();
    }
}

TEST_F(TransitionTest, APathEnteredWhileTheHeroIsDyingEndsTheRunAsAFailure) {
    std::vector<std::pair<StepSlot, std::unique_ptr<GameSequenceState>>> real;
    real.emplace_back(StepSlot::Path, std::make_unique<DefaultSequencePath>());
    auto controller = Make(RunStart{}, std::move(real));
    controller->Hero().SetCurrentHp(0.0f);
    controller->Hero().Death();
    // Checks the precondition: with HP at 0 and Death() called the hero must count as dying, or
    // the path step below would have no reason to end the run.
    ASSERT_TRUE(controller->Hero().IsDying());
    log::LogCapture capture;
    (void)controller->Sequence().ChangeState(StepSlot::Path);
    EXPECT_EQ(Current(*controller), "Result");
    // The outcome is stored on the result step itself, so it can be read from the slot after the
    // change.
    EXPECT_FALSE(static_cast<GameSequenceResult*>(config.Slot(StepSlot::Result))->IsSuccess());
    EXPECT_EQ(capture.Count(log::Level::Error, "[SafetyNet]"), 1);
    (void)controller->Sequence().ChangeState(nullptr);
}

TEST_F(TransitionTest, TheRoomEndCountsTheRoomAndGoesOnToTheBootyOnlyWhenTheRunHasOne) {
    for (const bool withBooty : {false, true}) {
        config = DungeonSequenceConfig{};
        std::vector<std::pair<StepSlot, std::unique_ptr<GameSequenceState>>> real;
        real.emplace_back(StepSlot::DungeonRoomEnd, std::make_unique<DefaultSequenceDungeonRoomEnd>());
        auto controller = Make(RunStart{}, std::move(real), withBooty);
        (void)controller->Sequence().ChangeState(StepSlot::DungeonRoomEnd);
        EXPECT_EQ(controller->RoomsEnded(), 1);
        // Without a booty slot the run rests in the room end step, a real step named by its class;
        // with one it moves on to the recorder named "Booty". The room is counted once either way.
        EXPECT_EQ(Current(*controller), withBooty ? "Booty" : "DefaultSequenceDungeonRoomEnd");
        (void)controller->Sequence().ChangeState(nullptr);
    }
}

TEST_F(TransitionTest, EveryWayOutOfTheBattleStepRunsTheBattleEndCleanUp) {
    struct Case {
        const char* name;
        bool endRun;  // the run ends (a change to the result) rather than the room
    };
    for (const Case& c : {Case{"left for the room end", false}, Case{"left for the result", true}}) {
        SCOPED_TRACE(c.name);
        config = DungeonSequenceConfig{};
        std::vector<std::string> loopCalls;
        // Set ahead of Make, which copies it. It captures this case's loopCalls by reference, so
        // each case installs a factory of its own.
        loopFactory = [&loopCalls](domain::IBattleContext&, battle::GameBattleHandler&) {
            auto loop = std::make_unique<WaitingLoop>();
            loop->calls = &loopCalls;
            return loop;
        };
        std::vector<std::pair<StepSlot, std::unique_ptr<GameSequenceState>>> real;
        real.emplace_back(StepSlot::Battle, std::make_unique<DefaultSequenceBattle>());
        auto controller = Make(RunStart{}, std::move(real));
        HeadlessBattleContext& context = controller->Context();
        auto strike = lookup.CardObject("Strike");
        domain::Card* kept = context.GameUserData()->AddCard(*strike, false);
        domain::Card* inserted = context.InstanceCard(*strike);
        // Both cards come from the same Strike object; what sets this one apart is its
        // registration as inserted for the battle, and the clean-up must go by that.
        context.AddBattleInsertedCard(inserted);
        (void)controller->Sequence().ChangeState(StepSlot::Battle);
        // Lets the battle step get as far as its running loop; without a running battle the
        // clean-up would have nothing to stop.
        clock.RunUntilIdle();
        ASSERT_TRUE(context.BattleHandler()->IsBattleRunning());
        // Raised by hand, so that the check after the change proves the clean-up lowers it.
        context.BattleHandler()->SetIsBattleStartExecuting(true);
        if (c.endRun) (void)controller->Sequence().ChangeResultState(false, false);
        else (void)controller->Sequence().ChangeState(StepSlot::DungeonRoomEnd);
        // The stopped loop's task completes during the change; running to idle gives the old
        // battle step's continuation its chance to cause a second transition, which the checks
        // below rule out.
        clock.RunUntilIdle();
        // One entry exactly: the loop is told of a defeat whether the step is left for the room
        // end or for the result.
        EXPECT_EQ(loopCalls, (std::vector<std::string>{"defeat"})) << "a loop still running is stopped";
        EXPECT_EQ(context.BattleHandler()->Loop(), nullptr) << "the facade is reset";
        EXPECT_FALSE(context.BattleHandler()->IsBattleStartExecuting());
        EXPECT_EQ(context.GameUserData()->Cards(), (std::vector<domain::Card*>{kept})) << "the battle's inserted cards leave";
        EXPECT_TRUE(controller->Errors().empty()) << "the battle's end after the change changes nothing";
        EXPECT_EQ(controller->Sequence().CurrentState()->Name(), c.endRun ? "Result" : "DungeonRoomEnd");
        (void)controller->Sequence().ChangeState(nullptr);
    }
}

}  // namespace
}  // namespace cb::run
