/*
 * Runs an Engine that joins a frame loop, a world and a preferences store, and checks the order in
 * which component callbacks arrive. A virtual clock steps the loop, so frames and fixed steps can
 * be counted without waiting in real time. Recorder components write their callbacks to a shared
 * journal and can run a test's own code during Update. The tests go from ordinary frames through
 * destruction, pause and focus to quitting, asked for by a component or by the loop.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Task.h"
#include "platform/engine/Engine.h"
#include "platform/loop/VirtualClock.h"
#include "tests/fixtures/CrashingFileSystem.h"
#include "tests/platform/engine/Recorder.h"

using namespace cb::platform::engine;
using cb::platform::engine::test::Journal;
using cb::platform::engine::test::Recorder;
using ::testing::ElementsAre;

namespace {

// Compares whole entries, so "a.FixedUpdate" is not counted as "a.Update".
int CountOf(const Journal& j, const std::string& entry) { return static_cast<int>(std::count(j.begin(), j.end(), entry)); }

class EngineLoopTest : public ::testing::Test {
protected:
    cb::platform::loop::FrameLoop loop{60};
    cb::platform::loop::VirtualClock clock{loop};
    World world;
    test::CrashingFileSystem fs;
    FilePreferences prefs{fs, "/data/preferences.json"};
    // Declared after the loop, world and preferences it is given, since members are built in order
    // of declaration and destroyed in reverse.
    Engine engine{loop, world, &prefs};
    Journal journal;
    // No fixed steps unless a test asks for them.
    void SetUp() override { loop.SetFixedDeltaTime(1000.0f); }
};

TEST_F(EngineLoopTest, PhasesDriveTheWorldWithTheLoopsTime) {
    auto& r = world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    std::vector<double> times;
    // Reads the time from inside the callback, to show that the world's time has already moved on
    // when components update.
    r.OnUpdateDo = [&](Recorder& self) { times.push_back(self.GetWorld().Time().Time); };
    // Replaces the very long step from SetUp, with which no fixed step would fall into this short
    // run.
    loop.SetFixedDeltaTime(0.02f);
    EXPECT_EQ(clock.AdvanceSeconds(0.1), 6);  // 0.1 s at 60 fps: five whole frames and a short one
    EXPECT_EQ(CountOf(journal, "a.Start"), 1);
    EXPECT_EQ(CountOf(journal, "a.Update"), 6);
    EXPECT_EQ(CountOf(journal, "a.FixedUpdate"), 5);  // 0.1 s of fixed steps of 0.02 s
    ASSERT_EQ(times.size(), 6u);
    EXPECT_NEAR(times.back(), 0.1, 1e-9);
    EXPECT_EQ(journal.front(), "a.Awake");
    // One entry lies between Awake and Start; this test leaves it unchecked.
    EXPECT_EQ(journal[2], "a.Start");
}

TEST_F(EngineLoopTest, DestroyDuringAFrameHappensAtItsEnd) {
    auto& r = world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    // Tells whether the component was destroyed without touching it. The plain reference r must
    // not be used after the frame that destroys it.
    Ref<Recorder> ref(r);
    // Gets the start-up callbacks out of the way, so that after the clear the journal holds just
    // the frame under test.
    clock.StepFrame();
    r.OnUpdateDo = [&](Recorder& self) { self.GetWorld().Destroy(self.GetGameObject()); };
    journal.clear();
    clock.StepFrame();
    // LateUpdate still arrives although Update asked for the destruction, so a component may rely
    // on finishing its frame.
    EXPECT_THAT(journal, ElementsAre("a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    EXPECT_TRUE(ref.IsDestroyed());
}

TEST_F(EngineLoopTest, PauseReachesComponentsAndSavesPreferences) {
    world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    clock.StepFrame();
    prefs.SetInt("HapticHelper_Enabled", 0);
    journal.clear();
    // Takes effect within the call: no frame is stepped before the preferences and the journal are
    // checked.
    loop.SetPaused(true);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_TRUE(fs.Exists("/data/preferences.json"));
    loop.SetFocus(false);
    loop.SetPaused(false);
    EXPECT_THAT(journal, ElementsAre("a.Pause(true)", "a.Focus(false)", "a.Pause(false)"));
}

TEST_F(EngineLoopTest, QuitFromAComponentEndsTheLoopAfterTheFrame) {
    auto& r = world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    clock.StepFrame();
    prefs.SetString("k", "v");
    r.OnUpdateDo = [&](Recorder& self) { self.GetWorld().Quit(); };
    journal.clear();
    // A false answer tells the caller that the loop has ended. The quit waits for LateUpdate, then
    // the world is torn down and the unsaved string is written within this same step.
    EXPECT_FALSE(clock.StepFrame());
    EXPECT_TRUE(loop.HasQuit());
    EXPECT_THAT(journal, ElementsAre("a.Update", "a.LateUpdate", "a.Quit", "a.OnDisable", "a.OnDestroy"));
    EXPECT_FALSE(prefs.HasUnsavedChanges());
}

TEST_F(EngineLoopTest, LoopQuitTearsDownTheWorld) {
    world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    clock.StepFrame();
    journal.clear();
    // Outside a frame there is nothing to wait for, so the whole teardown is done when this call
    // returns.
    loop.RequestQuit();
    EXPECT_TRUE(world.HasQuit());
    EXPECT_THAT(journal, ElementsAre("a.Quit", "a.OnDisable", "a.OnDestroy"));
}

// A task still waiting when the program quits ends before the world is torn down, so what it
// touches as it ends (a view it holds) still stands.
TEST_F(EngineLoopTest, LoopQuitEndsTheWaitingTasksBeforeTearingDownTheWorld) {
    auto& r = world.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
    Ref<Recorder> ref(r);
    clock.StepFrame();
    bool ended = false, viewStood = false;
    auto waiting = [&]() -> cb::platform::async::Task<void> {
        try {
            // Has no end of its own: the wait must throw the cancellation for the task to finish.
            for (;;) co_await cb::platform::async::NextFrame();
        } catch (const cb::platform::async::OperationCanceledException&) {
            ended = true;
            // Taken at the moment the task ends, because after RequestQuit returns the component
            // is destroyed in any case.
            viewStood = !ref.IsDestroyed();
        }
    }();
    clock.StepFrame();
    // If the task had already ended here, the checks after the quit would say nothing about their
    // order.
    ASSERT_FALSE(ended);
    loop.RequestQuit();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(viewStood) << "the task ended after its view was destroyed";
    EXPECT_TRUE(world.HasQuit());
    EXPECT_TRUE(ref.IsDestroyed());
}

}  // namespace
