// The server clock across trips to the background: one re-anchor and one resync per trip, the
// version check's time stamp, and a maintenance found on return.

#include <gtest/gtest.h>

#include "core/clock/ServerClock.h"
#include "fixtures/session/GateRecorders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "session/clock/ServerClockHost.h"
#include "support/ManualDeviceClock.h"

namespace cb::session {
namespace {


// Joins a manual device clock, a gate with scripted probe answers and a world that can send the
// pause and focus events. The clock is bound before the host is spawned.
class ServerClockHostTest : public ::testing::Test {
protected:
    ServerClockHostTest() {
        core::ServerClock::BindForTest(device);
        ServerClockHost::Spawn(world);
    }
    // The clock was bound to a member of this fixture, so the binding is taken back before that
    // member goes away.
    ~ServerClockHostTest() override { core::ServerClock::BindForTest({}, {}); }

    int64_t ServerNow() const { return core::ServerClock::ToEpochSeconds(core::ServerClock::NowUtc()); }

    testsupport::ManualDeviceClock device;
    testsession::FramePump pump;
    testsession::GateRecorders ports;
    platform::engine::World world;
};

// A single trip sends two events on the way out and two on the way back. They have to be folded
// into one, or the return would probe the server twice.
TEST_F(ServerClockHostTest, OneTripReanchorsAndResyncsOnce) {
    ServerClockHost* host = ServerClockHost::Instance();
    ASSERT_NE(host, nullptr);
    ServerClockHost::Spawn(world);  // a second spawn finds the live host
    EXPECT_EQ(ServerClockHost::Instance(), host);

    // The answer's time stamp becomes the server time, which is why the clock reads 1'767'230'000
    // after the resync.
    ports.Backend.ProbeAnswers = {testsession::ScriptedGateBackend::Ok(1'767'230'000)};
    world.SendApplicationPause(true);
    world.SendApplicationFocus(false);
    world.SendApplicationPause(false);
    world.SendApplicationFocus(true);
    // The resync runs as a task, so a frame has to pass before its result can be seen.
    pump.Frame();
    EXPECT_EQ(ports.Backend.Probes, 1);
    EXPECT_NEAR(static_cast<double>(ServerNow()), 1'767'230'000.0, 1.0);
}

TEST_F(ServerClockHostTest, AFailedResyncLeavesTheReanchoredClock) {
    core::ServerClock::Sync(1'767'225'600);
    // Away for an hour with the monotonic counter stopped: the device time moves the anchor on.
    device.JumpUtc(3600.0);
    // No server time arrives, so the expected value rests on the re-anchoring alone: 1'767'225'600
    // + 3600 = 1'767'229'200.
    ports.Backend.ProbeAnswers = {testsession::ScriptedGateBackend::Failed(0)};
    // Calls the host directly, without the world's pause and focus events.
    ServerClockHost::Instance()->SetBackground(true);
    ServerClockHost::Instance()->SetBackground(false);
    pump.Frame();
    EXPECT_EQ(ports.Backend.Probes, 1);
    EXPECT_NEAR(static_cast<double>(ServerNow()), 1'767'225'600.0 + 3600.0, 1.0);
}

TEST_F(ServerClockHostTest, MaintenanceFoundOnReturnNotifiesTheGate) {
    // The gate shows its version view in interactive mode, so the mode has to be on before the
    // return.
    NetGate::EnableInteractive();
    GateProbeAnswer maintenance = testsession::ScriptedGateBackend::Ok();
    maintenance.IsUnderMaintenance = true;
    ports.Backend.ProbeAnswers = {maintenance};
    ServerClockHost::Instance()->SetBackground(true);
    ServerClockHost::Instance()->SetBackground(false);
    pump.RunFor(0.2);
    ASSERT_EQ(ports.Views.VersionGates.size(), 1u);
    EXPECT_EQ(ports.Views.VersionGates[0].first, VersionGateKind::Maintenance);

    // Without maintenance only the clock changes.
    ports.Backend.ProbeAnswers = {testsession::ScriptedGateBackend::Ok()};
    // Switched on again so that the unchanged count of 1 is due to the answer and not to a gate
    // that shows nothing.
    NetGate::EnableInteractive();
    ServerClockHost::Instance()->SetBackground(true);
    ServerClockHost::Instance()->SetBackground(false);
    pump.RunFor(0.2);
    EXPECT_EQ(ports.Views.VersionGates.size(), 1u);
}

TEST_F(ServerClockHostTest, AStoppedClientSendsNothing) {
    // Differs from the scripted backend in one answer and still counts probes, so a request sent
    // anyway would be noticed.
    struct Stopped final : testsession::ScriptedGateBackend {
        bool IsClientStarted() const override { return false; }
    } stopped;
    // The ports are copied and just the backend is exchanged; the other recorders stay bound.
    NetGatePorts bound = NetGate::Ports();
    bound.Backend = &stopped;
    NetGate::BindPorts(bound);
    ServerClockHost::Instance()->SetBackground(true);
    ServerClockHost::Instance()->SetBackground(false);
    pump.Frame();
    EXPECT_EQ(stopped.Probes, 0);
}

}  // namespace
}  // namespace cb::session
