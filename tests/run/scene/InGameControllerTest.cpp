// The in-game scene's run component on the virtual clock: its start-up over a headless run (new
// or restored), the entry reveal and its watchdog, the buttons and the abandon, the entry
// failure, with small doubles of the scene service and the popups.

#include "run/scene/InGameController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "managers/scene/ISceneService.h"
#include "platform/async/Async.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "run/controller/GameSequenceSteps.h"
#include "run/controller/RunController.h"
#include "tests/fixtures/HeadlessRunWorld.h"

namespace cb::run {
namespace {

// The scene change's cover: up or not, and what the run asked of it.
class CoverDouble final : public managers::ISceneService {
public:
    // Set by a test before the scene starts to stand for a cover that is still up. RevealEntry
    // clears it, so a lifted cover reads as lifted afterwards.
    bool Covering = false;
    int Reveals = 0;
    int Marks = 0;
    managers::SceneType CurrentScene() override { return managers::SceneType::InGame; }
    // The scene tasks of this double finish at once, so they take no virtual time and cannot shift
    // the deadlines the tests measure.
    platform::async::Task<void> LoadSceneAsync(managers::SceneType, platform::async::CancellationToken, bool, Step) override {
        co_return;
    }
    void RevealEntry() override {
        // Counted even when nothing is covering, so a second or needless reveal shows up in the
        // tests.
        ++Reveals;
        Covering = false;
    }
    bool IsEntryCovering() const override { return Covering; }
    platform::async::Task<void> PlayFadeTransitionAsync(Step) override { co_return; }
    platform::async::Task<void> PreloadSceneAssets(managers::SceneType) override { co_return; }
    bool IsTransitionCovered() const override { return false; }
    bool HasRevealedThisGap() const override { return Marks > 0; }
    platform::async::Task<void> CoverAsync() override { co_return; }
    platform::async::Task<void> RevealAsync() override { co_return; }
    void BeginTransitionGap() override {}
    void MarkRevealedThisGap() override { ++Marks; }
};

// Popups answered by the test: the yes/no and the message stay open until it answers.
class PopupsDouble final : public IInGamePopups {
public:
    // The popups in the order they were requested, with the message key where there is one.
    std::vector<std::string> Shown;
    bool HasYesNo = true;
    // Empty until the question is asked. A test has to let a frame run after the click before it
    // answers through this source.
    std::optional<platform::async::CompletionSource<std::optional<bool>>> Question;
    std::optional<platform::async::CompletionSource<bool>> Message;

    platform::async::Task<bool> ShowMapAsync(RunController&, platform::async::CancellationToken) override {
        // Recorded and then answered with false, which the controller reports as a popup that does
        // not exist.
        Shown.push_back("UIProceduralMap");
        co_return false;
    }
    platform::async::Task<bool> ShowDeckAsync(RunController&, platform::async::CancellationToken) override {
        Shown.push_back("UICardView");
        co_return false;
    }
    platform::async::Task<std::optional<bool>> AskAsync(std::string messageKey, platform::async::CancellationToken) override {
        Shown.push_back("UIYesNoMessage " + messageKey);
        // No value means that there is no yes/no popup at all, which differs from a player who
        // answers no.
        if (!HasYesNo) co_return std::nullopt;
        // Each question gets a new source, because a completed one cannot be answered again. The
        // coroutine then stays suspended until the test sets the result.
        Question.emplace();
        co_return co_await Question->Task();
    }
    platform::async::Task<bool> ShowMessageAsync(std::string messageKey, std::string, platform::async::CancellationToken) override {
        Shown.push_back("UIOkMessage " + messageKey);
        Message.emplace();
        co_return co_await Message->Task();
    }
};

// Answers nothing: the run waits on its map, so no room becomes ready.
class SilentChooser final : public IPathChooser {
public:
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession&, const std::vector<domain::MapNode*>&,
                                                        platform::async::CancellationToken ct) override {
        // A million scaled seconds is far beyond what the tests play, even at eight times the
        // speed, so the wait ends in practice only through the token, as when the run is
        // abandoned.
        co_await platform::async::Delay(1.0e6f, platform::async::DelayType::Scaled, ct);
        co_return nullptr;
    }
};

class InGameControllerTest : public ::testing::Test, protected test::HeadlessRunWorld {
protected:
    void TearDown() override {
        // The scene goes first, then a frame runs, then the statics are reset. The controller
        // instance is static, so one left behind would make the next test's controller give way to
        // it.
        if (scene_) world_.Destroy(*scene_);
        clock.StepFrame();
        InGameController::ResetStatics();
    }

    // The scene object with its controller over a run of these services (none: the run cannot
    // be set up), started by the next frame.
    InGameController& Enter(std::optional<RunControllerServices> services, bool waitOnMap = false) {
        // With the silent chooser the run stays at its first map; otherwise the chooser that came
        // with the services is kept and the run plays on.
        if (services && waitOnMap) services->PathChooser = &silent_;
        InGameServices scene;
        scene.Scene = &cover_;
        scene.Popups = &popups_;
        scene.LeaveScene = [this] { ++leaves_; };
        // Without services SetUpRun stays empty, which the controller must treat as a failed
        // entry.
        if (services) {
            // The services are moved into the closure and out again when it runs, so it can set up
            // a run only once.
            scene.SetUpRun = [this, services = std::move(*services)]() mutable -> RunController* {
                run_ = std::make_unique<RunController>(std::move(services));
                // A run that fails to initialize is reported as null, though run_ still owns the
                // object.
                if (!run_->Initialize(Lobby())) return nullptr;
                if (onRunMade_) onRunMade_(*run_);
                return run_.get();
            };
        }
        scene_ = &world_.CreateGameObject("InGame");
        InGameController& controller = scene_->AddComponent<InGameController>(std::move(scene));
        // Called after the component exists but before its first frame, so a subscription made
        // here misses nothing of the start-up.
        if (beforeStart_) beforeStart_(controller);
        clock.StepFrame();
        return controller;
    }

    // Virtual seconds of frames at the loop's rate.
    void Advance(double seconds) { (void)clock.AdvanceSeconds(seconds); }

    // Null before a run exists, and also while the sequence has no current state, so tests check
    // it before using it.
    const GameSequenceState* Step() const { return run_ ? run_->Sequence().CurrentState() : nullptr; }

    // Declared before the engine, which is built from it, so the world is made first and destroyed
    // last.
    platform::engine::World world_;
    platform::engine::Engine engine_{frames, world_};
    CoverDouble cover_;
    PopupsDouble popups_;
    SilentChooser silent_;
    // The fixture owns the run and the controller has only a pointer to it. It is declared after
    // silent_ and so destroyed before the chooser it may point to.
    std::unique_ptr<RunController> run_;
    // Called on the run once it is set up, before its first step; on the controller before its
    // first frame.
    std::function<void(RunController&)> onRunMade_;
    std::function<void(InGameController&)> beforeStart_;
    // Null when a test has already destroyed the scene itself, so that TearDown does not destroy
    // it again.
    platform::engine::GameObject* scene_ = nullptr;
    int leaves_ = 0;
};

TEST_F(InGameControllerTest, ANewRunEntersItsStartStepAndASavedRunItsRestoreStep) {
    InGameController& fresh = Enter(Services(7, std::make_pair(1234, 5678)), true);
    ASSERT_NE(fresh.Run(), nullptr);
    EXPECT_TRUE(fresh.StartupDone());
    EXPECT_EQ(InGameController::Instance(), &fresh);
    EXPECT_FALSE(fresh.Run()->Restored());
    // Time for the run to get from its start step to the map, where the save checked below is
    // written.
    Advance(2.0);
    ASSERT_FALSE(run_->Trace().empty());
    EXPECT_EQ(run_->Trace().front(), "DefaultSequenceStart");
    // The map was shown, so the run saved: a second visit of the scene resumes it.
    ASSERT_TRUE(saves.Load().has_value());
    world_.Destroy(*scene_);
    clock.StepFrame();
    EXPECT_EQ(InGameController::Instance(), nullptr);
    // The old scene is gone before its run is freed, because the controller points into the run.
    // Clearing scene_ and run_ lets Enter build the second visit from nothing but the save.
    scene_ = nullptr;
    run_.reset();

    InGameController& resumed = Enter(Services(7, std::nullopt), true);
    ASSERT_NE(resumed.Run(), nullptr);
    EXPECT_TRUE(resumed.Run()->Restored());
    EXPECT_EQ(run_->Trace().front(), "GameSequenceRestore");
}

TEST_F(InGameControllerTest, TheHeroIsAnnouncedOnceWhenTheRunIsSetUp) {
    int ready = 0;
    domain::Player* announced = nullptr;
    InGameServices scene;
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.PathChooser = &silent_;
    // Wired by hand so that the subscription below can be made between adding the component and
    // its first frame, when the hero has not been announced yet.
    scene.SetUpRun = [&]() -> RunController* {
        run_ = std::make_unique<RunController>(std::move(services));
        return run_->Initialize(Lobby()) ? run_.get() : nullptr;
    };
    scene_ = &world_.CreateGameObject("InGame");
    InGameController& controller = scene_->AddComponent<InGameController>(std::move(scene));
    const Subscription watch = controller.OnPlayerReady.Subscribe([&](domain::Player& hero) {
        ++ready;
        announced = &hero;
    });
    Advance(1.0);
    EXPECT_EQ(ready, 1);
    // The announced hero must be the very object the controller hands out, not another instance.
    EXPECT_EQ(announced, controller.Player());
}

TEST_F(InGameControllerTest, WithoutACoverTheRevealIsNotArmedAndNoWatchdogRuns) {
    log::LogCapture log;
    InGameController& controller = Enter(Services(7, std::make_pair(1234, 5678)), true);
    EXPECT_FALSE(controller.IsEntryRevealPending());
    // More than twice the five-second deadline, so an armed watchdog would have fired by now.
    Advance(12.0);
    EXPECT_EQ(cover_.Reveals, 0);
    EXPECT_EQ(log.Count(log::Level::Error, "watchdog"), 0);
}

TEST_F(InGameControllerTest, TheWatchdogLiftsAnUnconsumedCoverFiveUnscaledSecondsAfterArming) {
    struct Case {
        const char* Name;
        float TimeScale;
    };
    // A stopped or fast game clock does not move the deadline: it is counted in unscaled time.
    for (const Case c : {Case{"normal", 1.0f}, Case{"stopped", 0.0f}, Case{"fast", 8.0f}}) {
        SCOPED_TRACE(c.Name);
        log::LogCapture log;
        // Assigning a fresh double clears the counters but keeps the address the controller is
        // given.
        cover_ = CoverDouble();
        cover_.Covering = true;
        frames.SetTimeScale(c.TimeScale);
        InGameController& controller = Enter(Services(7, std::make_pair(1234, 5678)), true);
        EXPECT_TRUE(controller.IsEntryRevealPending());
        // Together with the next step this brackets the deadline: still pending at 4.8 seconds,
        // lifted by 5.2. The small margins leave room for the frames around the start.
        Advance(4.8);
        EXPECT_TRUE(controller.IsEntryRevealPending());
        EXPECT_EQ(cover_.Reveals, 0);
        Advance(0.4);
        EXPECT_FALSE(controller.IsEntryRevealPending());
        EXPECT_EQ(cover_.Reveals, 1);
        // Besides lifting the cover, the watchdog marks this gap as revealed.
        EXPECT_EQ(cover_.Marks, 1);
        ASSERT_EQ(log.Count(log::Level::Error, "[InGame] entry reveal watchdog fired"), 1);
        EXPECT_EQ(log.Count(log::Level::Error, "postpones=0)"), 1);
        // Once lifted, it stays lifted.
        Advance(10.0);
        EXPECT_EQ(cover_.Reveals, 1);
        // Normal speed comes back before the clean-up, so a stopped clock does not reach the next
        // case.
        frames.SetTimeScale(1.0f);
        // Each case needs the previous controller gone, since a second one gives way to the first.
        // The run is freed only after the frame that follows the destruction.
        world_.Destroy(*scene_);
        clock.StepFrame();
        scene_ = nullptr;
        run_.reset();
    }
}

TEST_F(InGameControllerTest, EachPostponementMovesTheDeadlineToFiveSecondsFromThatMoment) {
    log::LogCapture log;
    cover_.Covering = true;
    InGameController& controller = Enter(Services(7, std::make_pair(1234, 5678)), true);
    // The deadlines run like this: armed at 0 for 5, postponed at 3 to 8, postponed at 6 to 11. At
    // 10.8 the cover is still up and at 11.2 it is lifted. Each postponement counts from its own
    // moment; adding five seconds to the old deadline each time would give 15.
    Advance(3.0);
    controller.PostponeEntryRevealWatchdog();
    Advance(3.0);
    controller.PostponeEntryRevealWatchdog();
    Advance(4.8);
    EXPECT_TRUE(controller.IsEntryRevealPending());
    Advance(0.4);
    EXPECT_FALSE(controller.IsEntryRevealPending());
    EXPECT_EQ(cover_.Reveals, 1);
    EXPECT_EQ(log.Count(log::Level::Error, "postpones=2)"), 1) << (log.Entries().empty() ? "" : log.Entries().back().Message);
    // The report names the step the run was in, here the path step where the silent chooser keeps
    // it.
    EXPECT_EQ(log.Count(log::Level::Error, "state=DefaultSequencePath"), 1);
}

TEST_F(InGameControllerTest, TheFirstReadyRoomConsumesTheRevealOnceAndTheWatchdogEndsQuietly) {
    log::LogCapture log;
    cover_.Covering = true;
    std::vector<int32_t> rooms;
    Subscription watch;
    beforeStart_ = [&](InGameController& controller) {
        // Subscribed before the first frame, because the run may reach its first room during
        // start-up.
        watch = controller.OnRoomReady.Subscribe([&](const domain::MapNode& node) { rooms.push_back(node.Id()); });
    };
    InGameController& controller = Enter(Services(7, std::make_pair(1234, 5678)));
    // A run that ends early also stops the wait, and the limit keeps a stuck run from hanging the
    // test.
    ASSERT_TRUE(clock.RunUntil([&] { return run_->RoomsEnded() >= 1 || run_->Ended(); }, 500000));
    // Longer than the deadline, so a watchdog that was still armed after the reveal would show.
    Advance(10.0);
    EXPECT_FALSE(rooms.empty());
    EXPECT_EQ(cover_.Reveals, 1);
    EXPECT_EQ(log.Count(log::Level::Error, "watchdog"), 0);
    // Consuming again changes nothing.
    controller.ConsumeEntryReveal();
    EXPECT_EQ(cover_.Reveals, 1);
}

TEST_F(InGameControllerTest, BackAsksToAbandonAndYesEndsTheRunAsAQuitWhileNoChangesNothing) {
    InGameController& controller = Enter(Services(7, std::make_pair(1234, 5678)), true);
    Advance(1.0);
    ASSERT_NE(Step(), nullptr);
    // Copied into a string so that the name can still be compared after the steps that follow.
    const std::string waiting(Step()->Name());
    controller.OnClickBack();
    // The click only starts the question; it is given a frame to open the popup before Question is
    // used.
    clock.StepFrame();
    ASSERT_EQ(popups_.Shown, (std::vector<std::string>{"UIYesNoMessage Code.InGame.AbandonDungeon"}));
    popups_.Question->TrySetResult(false);
    Advance(1.0);
    EXPECT_EQ(Step()->Name(), waiting);
    EXPECT_FALSE(run_->Ended());

    controller.OnClickBack();
    clock.StepFrame();
    ASSERT_EQ(popups_.Shown.size(), 2u);
    // Question now holds the source of the second popup; the one answered with no has been
    // replaced.
    popups_.Question->TrySetResult(true);
    ASSERT_TRUE(clock.RunUntil([&] { return run_->Ended(); }, 10000));
    // The cast proves which step the run ended in and gives access to how it ended: a quit, and
    // not a success.
    const auto* result = dynamic_cast<const GameSequenceResult*>(Step());
    ASSERT_NE(result, nullptr) << (Step() ? Step()->Name() : "none");
    EXPECT_TRUE(result->IsQuit());
    EXPECT_FALSE(result->IsSuccess());
    EXPECT_FALSE(run_->EndedInSuccess());

    // In the result step the back button does nothing.
    controller.OnClickBack();
    clock.StepFrame();
    // Still two entries: no third question was opened.
    EXPECT_EQ(popups_.Shown.size(), 2u);
}

TEST_F(InGameControllerTest, AbandoningInsideABattleStopsItAndEntersTheResultAsAQuit) {
    // The abandon starts as the battle step is entered, before its first turn.
    std::optional<platform::async::Task<void>> abandon;
    InGameController* scene = nullptr;
    // The step callback needs the controller, which exists only after Enter has added it, so its
    // address is taken here before the run begins.
    beforeStart_ = [&](InGameController& controller) { scene = &controller; };
    onRunMade_ = [&](RunController& run) {
        run.OnStep = [&](std::string_view step) {
            // The check on abandon limits this to the first battle; a later one would otherwise
            // replace the task under test.
            if (step == "DefaultSequenceBattle" && !abandon) abandon.emplace(scene->AbandonDungeonAsync());
        };
    };
    Enter(Services(7, std::make_pair(1234, 5678)));
    // No time has been advanced since Enter, so its own first frame must already have carried the
    // run into the battle step.
    ASSERT_TRUE(abandon.has_value());
    ASSERT_TRUE(clock.RunUntil([&] { return abandon->IsCompleted() && run_->Ended(); }, 100000));
    EXPECT_TRUE(abandon->IsCompletedSuccessfully());
    const auto* result = dynamic_cast<const GameSequenceResult*>(Step());
    ASSERT_NE(result, nullptr) << (Step() ? Step()->Name() : "none");
    EXPECT_TRUE(result->IsQuit());
    // The battle was cut off before its room ended, so no room may be counted.
    EXPECT_EQ(run_->RoomsEnded(), 0);
}

TEST_F(InGameControllerTest, MissingPopupsAreLoggedAndTheRunGoesOn) {
    log::LogCapture log;
    // Makes the question return no value; the map and deck doubles return false anyway, so all
    // three buttons find no popup.
    popups_.HasYesNo = false;
    InGameController& controller = Enter(Services(7, std::make_pair(1234, 5678)), true);
    Advance(1.0);
    controller.OnClickMap();
    controller.OnClickDeck();
    controller.OnClickBack();
    Advance(1.0);
    EXPECT_EQ(log.Count(log::Level::Warning, "\"UIProceduralMap\" does not exist"), 1);
    EXPECT_EQ(log.Count(log::Level::Warning, "\"UICardView\" does not exist"), 1);
    EXPECT_EQ(log.Count(log::Level::Warning, "\"UIYesNoMessage\" does not exist"), 1);
    // A missing abandon question must not be taken for a yes, which would end the run.
    EXPECT_FALSE(run_->Ended());
}

TEST_F(InGameControllerTest, ARunThatCannotBeSetUpShowsTheMessageLiftsTheCoverAndLeavesWhenItCloses) {
    log::LogCapture log;
    cover_.Covering = true;
    // The checks right below need no further time: the failure, its message and the lifted cover
    // all happen within the first frame.
    InGameController& controller = Enter(std::nullopt);
    EXPECT_TRUE(controller.EntryFailed());
    EXPECT_EQ(controller.Run(), nullptr);
    EXPECT_EQ(log.Count(log::Level::Error, "[InGameController] GameStart 실패"), 1);
    ASSERT_EQ(popups_.Shown, (std::vector<std::string>{"UIOkMessage Code.InGame.EnterFailed"}));
    // The cover has to go up even though no room will become ready, or the message would stay
    // hidden behind it.
    EXPECT_EQ(cover_.Reveals, 1);
    Advance(1.0);
    // Leaving waits for the player to close the message, however long that takes.
    EXPECT_EQ(leaves_, 0);
    popups_.Message->TrySetResult(true);
    Advance(0.1);
    EXPECT_EQ(leaves_, 1);
}

TEST_F(InGameControllerTest, AFailedBootStopsTheStartUpBeforeTheRunIsMade) {
    log::LogCapture log;
    InGameServices scene;
    bool made = false;
    // Boot answers at once with false, so the start-up has to stop before it calls SetUpRun, which
    // would set the flag.
    scene.EnsureBoot = []() -> platform::async::Task<bool> { co_return false; };
    scene.SetUpRun = [&]() -> RunController* {
        made = true;
        return nullptr;
    };
    scene.Popups = &popups_;
    scene_ = &world_.CreateGameObject("InGame");
    InGameController& controller = scene_->AddComponent<InGameController>(std::move(scene));
    Advance(0.5);
    EXPECT_FALSE(made);
    EXPECT_TRUE(controller.EntryFailed());
    // The log must name the boot as the cause, which tells this failure apart from a run that
    // could not be set up.
    EXPECT_EQ(log.Count(log::Level::Error, "GameBootstrap"), 1);
}

TEST_F(InGameControllerTest, ASecondControllerGivesWayToTheFirst) {
    InGameController& first = Enter(Services(7, std::make_pair(1234, 5678)), true);
    platform::engine::GameObject& other = world_.CreateGameObject("InGame (2)");
    InGameServices scene;
    bool made = false;
    scene.SetUpRun = [&]() -> RunController* {
        made = true;
        return nullptr;
    };
    // Added while the first controller is alive and holds the static instance. The second must
    // neither take its place nor set up a run of its own.
    other.AddComponent<InGameController>(std::move(scene));
    Advance(0.5);
    EXPECT_EQ(InGameController::Instance(), &first);
    EXPECT_FALSE(made);
}

TEST(InGameControllerGate, TheDungeonExitOpensOnceTheClearedChapterReachesTheMinimum) {
    struct Case {
        int32_t Cleared, Minimum;
        bool Unlocked;
    };
    // The exit is open when the cleared chapter is at least the minimum: 3 of 3 opens it and 2 of
    // 3 does not. A minimum of 0 opens it for a player who has cleared nothing.
    for (const Case c : {Case{0, 0, true}, Case{2, 3, false}, Case{3, 3, true}, Case{5, 3, true}, Case{0, 1, false}})
        EXPECT_EQ(InGameController::IsDungeonExitUnlocked(c.Cleared, c.Minimum), c.Unlocked) << c.Cleared << " of " << c.Minimum;
}

// Without the configured minimum (the tables have none) a player who has cleared nothing may
// leave; without the player's record the button shows too, and a warning says why.
TEST_F(InGameControllerTest, TheBackButtonShowsWithoutAMinimumAndWithoutTheRecordWithAWarning) {
    log::LogCapture log;
    InGameController& controller = Enter(Services(7, std::make_pair(1234, 5678)), true);
    // Enter supplies no MaxClearedOrderIndex, so the gate cannot be judged here; the button must
    // show rather than lock the player in.
    EXPECT_TRUE(controller.BackButtonShown());
    EXPECT_EQ(log.Count(log::Level::Warning, "나가기 게이트 판정 불가"), 1);
}

TEST_F(InGameControllerTest, WithTheRecordTheGateReadsTheConfiguredMinimum) {
    log::LogCapture log;
    InGameServices scene;
    RunControllerServices services = Services(7, std::make_pair(1234, 5678));
    services.PathChooser = &silent_;
    scene.SetUpRun = [&]() -> RunController* {
        run_ = std::make_unique<RunController>(std::move(services));
        return run_->Initialize(Lobby()) ? run_.get() : nullptr;
    };
    int reads = 0;
    // Supplies the record that the previous test lacks. The value 0 means nothing is cleared, and
    // the counter shows that start-up reads it exactly once.
    scene.MaxClearedOrderIndex = [&reads] {
        ++reads;
        return 0;
    };
    scene_ = &world_.CreateGameObject("InGame");
    InGameController& controller = scene_->AddComponent<InGameController>(std::move(scene));
    Advance(0.5);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(controller.BackButtonShown());
    // A shorter part of the warning text than above, so another warning about the exit gate would
    // be noticed too.
    EXPECT_EQ(log.Count(log::Level::Warning, "나가기 게이트"), 0);
}

}  // namespace
}  // namespace cb::run
