// The title's start flow over a boot of scripted steps, frame by frame: the bar, the failure
// path, the touch and the choice of the first scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameBootstrap.h"
#include "app/TitleController.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/ui/EventSystem.h"

namespace cb::app {
namespace {

using managers::SceneType;

// Drives a TitleController by hand: the fixture's ports give it a scripted boot and record each
// scene load, failure and touch prompt, while Frame ticks the scheduler and then moves the bar by
// a sixtieth of a second. The flow runs on its own until it needs a frame or a tap, so the tests
// pump frames, tap through OnPointerClick and then read what was recorded. Construct has to hand
// over the ports before the flow starts, and they hold a plain pointer to the boot, which each
// test keeps on its stack. Scene choice and percentage text are static and need no fixture.
TEST(TitleSceneChoiceTest, TheRunForAFirstPlayOrAnUnfinishedRunBehindThePrologueOnlyForANewPlayer) {
    struct Row {
        bool firstPlay, runSave, seen;
        TitleSceneChoice expected;
    };
    // A saved run outranks a first play: with both set the player goes to the run and sees no
    // prologue. The seen flag changes the result only for a first play without a save.
    const std::vector<Row> rows{
        {false, false, false, {SceneType::Robby, false}}, {false, false, true, {SceneType::Robby, false}},
        {false, true, false, {SceneType::InGame, false}}, {true, false, false, {SceneType::InGame, true}},
        {true, false, true, {SceneType::InGame, false}},  {true, true, false, {SceneType::InGame, false}},
    };
    for (const Row& r : rows) {
        // The three inputs are streamed out because the rows have no names to tell a failing one
        // by.
        EXPECT_EQ(TitleController::ChooseScene(r.firstPlay, r.runSave, r.seen), r.expected) << r.firstPlay << r.runSave << r.seen;
    }
}

TEST(TitleSceneChoiceTest, ThePercentageRoundsHalvesToEven) {
    EXPECT_EQ(TitleController::PercentText(0.0f), "0%");
    // 0.125, 0.375 and 0.625 are exact in binary, so these are true ties: 12.5 goes down to 12,
    // 37.5 up to 38 and 62.5 down to 62. Rounding halves up would give 13 and 63.
    EXPECT_EQ(TitleController::PercentText(0.125f), "12%");
    EXPECT_EQ(TitleController::PercentText(0.375f), "38%");
    EXPECT_EQ(TitleController::PercentText(0.625f), "62%");
    EXPECT_EQ(TitleController::PercentText(1.0f), "100%");
}

class TitleControllerTest : public ::testing::Test {
protected:
    // A destructor's body runs before the members are destroyed, so the scheduler shuts down while
    // the title and the records its ports write to still exist.
    ~TitleControllerTest() override { scheduler.Shutdown(); }

    void Frame() {
        time.FrameCount++;
        // All three clocks take the same new value, so they advance together, one second in sixty
        // frames.
        time.Time = time.UnscaledTime = time.RealTime = time.Time + 1.0 / 60.0;
        scheduler.Tick(time);
        // The bar moves after the tick, so a target set by code that resumed in this tick is
        // followed in the same frame.
        title.StepBar(1.0f / 60.0f);
    }
    TitleController::Ports Ports(IGameBootstrap& boot) {
        TitleController::Ports ports;
        ports.Boot = &boot;
        // Read when the flow asks, not when the ports are built, so a test may set firstPlay at
        // any point before that.
        ports.IsFirstPlay = [this] { return firstPlay; };
        ports.HasRunSave = [] { return false; };
        ports.PrologueSeen = [] { return false; };
        ports.LoadScene = [this](SceneType target, bool prologue) {
            loads.push_back({target, prologue});
            barAtLoad = title.CurrentProgress();
            // An already finished task lets the flow run on without another frame.
            return platform::async::Task<void>::CompletedTask();
        };
        ports.ShowFailure = [this](BootstrapResult result) {
            failures.push_back(result);
            return platform::async::Task<void>::CompletedTask();
        };
        ports.OnTouchToStart = [this] { ++touchShown; };
        return ports;
    }

    log::LogCapture logs;
    platform::async::Scheduler scheduler;
    // Declared after the scheduler it refers to, and so released before it.
    platform::async::CurrentSchedulerScope scope{scheduler};
    FrameTime time{};
    TitleController title;
    bool firstPlay = false;
    std::vector<TitleSceneChoice> loads;
    std::vector<BootstrapResult> failures;
    // Below the bar's range, so a scene that never loads also fails the check on this value.
    float barAtLoad = -1.0f;
    int touchShown = 0;
};

TEST_F(TitleControllerTest, ABootDoneInOneFrameStillFillsTheBarBeforeTheSceneChanges) {
    GameBootstrap boot(BootSteps{});
    title.Construct(Ports(boot));
    platform::async::Task<void> flow = title.StartFlowAsync();
    // The boot has finished inside StartFlowAsync, so the target is already full, but the flow
    // holds the scene back until the drawn bar catches up.
    EXPECT_FLOAT_EQ(title.TargetProgress(), 1.0f);
    EXPECT_TRUE(loads.empty());
    // Three fractions a second: a full bar takes twenty frames of a sixtieth.
    int frames = 0;
    // The cap of 200 ends the loop if the touch prompt never comes.
    while (!title.IsWaitingForTouch() && frames < 200) {
        Frame();
        ++frames;
    }
    // Each frame adds 3/60 = 0.05, so nineteen frames reach about 0.95 and twenty reach 1. The
    // bound leaves one frame of slack.
    EXPECT_GE(frames, 19);
    EXPECT_GE(title.CurrentProgress(), 0.99f);
    platform::ui::PointerEventData tap;
    // No frame runs between the tap and the next check, so the click itself must carry the flow
    // through to the scene load.
    title.OnPointerClick(tap);
    ASSERT_TRUE(flow.IsCompletedSuccessfully());
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], (TitleSceneChoice{SceneType::Robby, false}));
    EXPECT_GE(barAtLoad, 0.99f);
    EXPECT_EQ(title.StepText(), "접속 중...");
    EXPECT_EQ(touchShown, 1);
}

TEST_F(TitleControllerTest, AnAutomaticStartPassesTheTitleWithoutWaiting) {
    GameBootstrap boot(BootSteps{});
    TitleController::Ports ports = Ports(boot);
    ports.AutoStart = true;
    title.Construct(std::move(ports));
    platform::async::Task<void> flow = title.StartFlowAsync();
    // No Frame has run: an automatic start waits neither for the bar nor for a tap.
    ASSERT_TRUE(flow.IsCompletedSuccessfully());
    EXPECT_EQ(loads, (std::vector<TitleSceneChoice>{{SceneType::Robby, false}}));
    EXPECT_FALSE(title.IsWaitingForTouch());
}

TEST_F(TitleControllerTest, TheFirstSceneWaitsForTheTouch) {
    GameBootstrap boot(BootSteps{});
    firstPlay = true;
    title.Construct(Ports(boot));
    platform::async::Task<void> flow = title.StartFlowAsync();
    // Two seconds of frames, about six times what the bar needs, so only the missing tap can still
    // hold the flow.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_TRUE(title.IsWaitingForTouch());
    EXPECT_EQ(touchShown, 1);
    EXPECT_TRUE(loads.empty());
    platform::ui::PointerEventData tap;
    title.OnPointerClick(tap);
    Frame();
    ASSERT_TRUE(flow.IsCompletedSuccessfully());
    EXPECT_EQ(loads, (std::vector<TitleSceneChoice>{{SceneType::InGame, true}}));
    EXPECT_FALSE(title.IsWaitingForTouch());
}

// Closed while it waits for the touch (the window closed, the program stopping), the title's flow
// ends by cancellation: no error line, no scene.
TEST_F(TitleControllerTest, ATitleClosedWhileItWaitsForTheTouchLogsNoError) {
    GameBootstrap boot(BootSteps{});
    firstPlay = true;
    title.Construct(Ports(boot));
    // Start keeps the flow's task inside the title, so the log is where a failure would show.
    title.Start();
    for (int i = 0; i < 120; ++i) Frame();
    ASSERT_TRUE(title.IsWaitingForTouch());
    title.OnDestroy();
    // One more frame gives the cancelled flow a chance to finish before the log is counted.
    Frame();
    EXPECT_EQ(logs.Count(log::Level::Error, "[TitleController]"), 0);
    EXPECT_TRUE(loads.empty());
}

TEST_F(TitleControllerTest, AFailedBootLeavesItsTextOnAFullBarAndChangesNoScene) {
    BootSteps steps;
    // The answer is a plain failure with no block, which the boot reports as PlayerDataSyncFailed.
    steps.LoadProfile = [] { return platform::async::Task<BootSyncAnswer>::FromResult(BootSyncAnswer{false, session::NetBlock::None}); };
    GameBootstrap boot(std::move(steps));
    title.Construct(Ports(boot));
    platform::async::Task<void> flow = title.StartFlowAsync();
    for (int i = 0; i < 60; ++i) Frame();
    // A failed boot is a normal end for the flow: it shows the failure and returns, without
    // throwing.
    ASSERT_TRUE(flow.IsCompletedSuccessfully());
    EXPECT_EQ(failures, std::vector<BootstrapResult>{BootstrapResult::PlayerDataSyncFailed});
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(touchShown, 0);
    EXPECT_FLOAT_EQ(title.TargetProgress(), 1.0f);
    EXPECT_EQ(title.StepText(), "유저 데이터 동기화 실패");
}

TEST_F(TitleControllerTest, TheBarMovesAtItsSpeedAndNeverOvershoots) {
    title.SetProgress(0.5f, "half");
    title.StepBar(0.1f);
    EXPECT_NEAR(title.CurrentProgress(), 0.3f, 1e-6f);
    title.StepBar(0.1f);
    EXPECT_FLOAT_EQ(title.CurrentProgress(), 0.5f);
    title.SetProgress(0.2f, "");
    title.StepBar(1.0f);
    EXPECT_FLOAT_EQ(title.CurrentProgress(), 0.2f);
    EXPECT_EQ(title.StepText(), "half");
}

}  // namespace
}  // namespace cb::app
