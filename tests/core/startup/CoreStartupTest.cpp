/*
 * Checks that CoreStartup wires the core services into a world's start-up stages. Install
 * registers named hooks, Start runs them around loading the first scene, and Tick then passes each
 * frame's times on to the game clock. The services behind this are static, so the fixture undoes
 * the bindings after each test.
 */
#include "core/startup/CoreStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/routines/VantorelCoroutine.h"
#include "core/clock/GameClock.h"
#include "core/clock/ServerClock.h"
#include "core/jobs/EventBus.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/device/DesktopDevice.h"
#include "platform/engine/World.h"
#include "support/ManualDeviceClock.h"

namespace cb::core {
namespace {

class CoreStartupTest : public ::testing::Test {
protected:
    // The server clock was bound to this fixture's members, so it is unbound before they are
    // destroyed; the resets then keep clock and coroutine state out of the next test.
    void TearDown() override {
        ServerClock::BindDevice(nullptr, nullptr);
        ServerClock::ResetStatics();
        GameClock::ResetStatics();
        VantorelCoroutine::ResetForTest();
    }

    MemoryPreferences prefs;
    testsupport::ManualDeviceClock clock;
    platform::device::DesktopDevice device;
};

TEST_F(CoreStartupTest, StagesBindTheClocksAndResetTheLibraries) {
    platform::engine::World world;
    world.SceneBuilders().Register("Boot", [](platform::engine::World&, platform::engine::Scene&) {});
    // A subscriber left over from an earlier run must not survive the start-up reset.
    int stale = 0;
    // Subscribed before Install and Start, so the reset during start-up is what has to drop it;
    // the Notify below would otherwise raise stale to 1.
    auto leftover = EventBus::OnNotifiedObs().Subscribe([&](const auto&) { ++stale; });

    const platform::device::DeviceServices services = device.Services();
    CoreStartup::Install(world, {prefs, clock, services});
    ASSERT_TRUE(world.Start("Boot"));

    EventBus::Notify("Buddy.LevelUp", 1);
    EXPECT_EQ(stale, 0);
    EXPECT_TRUE(VantorelCoroutine::IsValid());

    // The server clock reads the bound device clock: without a sync it is the device's UTC.
    EXPECT_EQ(ServerClock::ToEpochSeconds(ServerClock::NowUtc()), ServerClock::ToEpochSeconds(clock.UtcNow()));

    FrameTime time;
    // 0.05 is handed in with the frame, and reading it back from GameClock shows that the
    // per-frame hook is in place.
    time.FixedDeltaTime = 0.05f;
    world.Tick(time);
    EXPECT_FLOAT_EQ(GameClock::FixedDeltaTime(), 0.05f);
}

// The world is never started here: the names are already listed after Install, so this checks
// registration alone. The early stage holds the resets of statics, and the coroutine runner is set
// up in the later stage before the scene loads.
TEST_F(CoreStartupTest, RegistersEachStage) {
    platform::engine::World world;
    const platform::device::DeviceServices services = device.Services();
    CoreStartup::Install(world, {prefs, clock, services});
    const auto early = world.Hooks().Names(platform::engine::StartupStage::SubsystemRegistration);
    const auto before = world.Hooks().Names(platform::engine::StartupStage::BeforeSceneLoad);
    EXPECT_NE(std::find(early.begin(), early.end(), "ServerClock.ResetStatics"), early.end());
    EXPECT_NE(std::find(early.begin(), early.end(), "CoroutineUtils.ReloadDomain"), early.end());
    EXPECT_NE(std::find(before.begin(), before.end(), "VantorelCoroutine.RuntimeInit"), before.end());
    EXPECT_FALSE(world.Hooks().Names(platform::engine::StartupStage::AfterSceneLoad).empty());
}

}  // namespace
}  // namespace cb::core
