// The fault matrix: every failure the backend can produce, through the gate against the local
// backend's own rules in process, on the virtual clock. Each row asserts the outcome, the block,
// the hits at the server, the probe waits, popups and reboots, that no request id was applied
// twice and that no secret reached the log; rows add their own checks of the server's state.

#include <gtest/gtest.h>

#include "fixtures/session/GateBackendWorld.h"

// Rows name only the members that differ from a plain successful call.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::session {
namespace {

using testsession::GateBackendWorld;
using testsession::GateMatrixRow;

// The routes serve twice: to arm a fault and as keys of the server's hit counts.
constexpr const char* SaveRoute = "/api/player-data/set";
constexpr const char* ListRoute = "/api/player-data/list";

// Returns a function instead of a started call, so a row can be listed first and sent once its
// world is arranged. The fixed request id "save-0001" is what lets the checks count how often the
// server applied this save.
std::function<platform::async::Task<NetCallResult>(GateBackendWorld&)> Save(NetCallKind kind = NetCallKind::Mutation,
                                                                  platform::async::CancellationToken ct = {}) {
    // Captured by value, because the function is called long after Save has returned.
    return [kind, ct](GateBackendWorld& world) {
        return NetGate::RunAsync(world.SaveCall("profile", "v1", "save-0001"), kind, false, true, true, ct,
                                 "SaveDirtyAsync");
    };
}
// A Read has no effect on the server, so the gate may send it again after a failure. That is why
// the Read rows expect 2 hits and a success where the Mutation rows expect 1 hit and Unknown.
std::function<platform::async::Task<NetCallResult>(GateBackendWorld&)> List() {
    return [](GateBackendWorld& world) {
        return NetGate::RunAsync(world.ListCall(), NetCallKind::Read, false, true, true, {}, "LoadAllAsync");
    };
}
// By default the fault strikes the first matching request alone, so a repeat goes through. Rows
// that need a lasting fault pass a probability of 1 instead.
std::function<void(GateBackendWorld&)> Arm(std::string route, std::string kind, std::string extra = R"("nth":1)") {
    return [route, kind, extra](GateBackendWorld& world) { world.Arm(route, kind, extra); };
}
// The save took effect on the server exactly once, or not at all.
std::function<void(GateBackendWorld&, const NetCallResult&)> Saved(bool applied) {
    // Two views are compared: whether the category is stored, and how many times the request id
    // was applied. A save that ran twice would store the same value and show up in the count
    // alone.
    return [applied](GateBackendWorld& world, const NetCallResult&) {
        const auto stored = world.StoredCategory("profile");
        EXPECT_EQ(stored.has_value(), applied);
        EXPECT_EQ(world.AppliedByRequestId()["save-0001"], applied ? 1 : 0);
    };
}

// Hits, logins and probe waits together describe the road a call took. The probe waits are seconds
// on the virtual clock: 2.0 after an immediate failure, and 4.0 when two seconds of timeout come
// first.
std::vector<GateMatrixRow> Rows() {
    using O = NetOutcome;
    using B = NetBlock;
    std::vector<GateMatrixRow> rows;
    // Takes the row by value and moves it into the table. Designated initialisers must follow the
    // declaration order of GateMatrixRow, so a new member has to be named at its place in that
    // order.
    auto row = [&rows](GateMatrixRow r) { rows.push_back(std::move(r)); };

    // Timeouts: the answer is held past the client's two seconds; the probe comes 2 s later.
    row({.Name = "timeout of a Read", .Arrange = Arm(ListRoute, "hold"), .Act = List(), .Outcome = O::Success,
         .Route = ListRoute, .Hits = 2, .ProbeWaits = {4.0}});
    // The server applied the save although its answer came too late. The client cannot know this,
    // so it reports Unknown and does not send the save again.
    row({.Name = "timeout of a Mutation", .Arrange = Arm(SaveRoute, "hold"), .Act = Save(), .Outcome = O::Unknown,
         .Route = SaveRoute, .Hits = 1, .ProbeWaits = {4.0}, .Check = Saved(true)});
    // Seen from the client this is the same case as the timeout, but here nothing was stored.
    // Unknown has to cover both.
    row({.Name = "5xx before apply", .Arrange = Arm(SaveRoute, "500"), .Act = Save(), .Outcome = O::Unknown,
         .Route = SaveRoute, .Hits = 1, .ProbeWaits = {2.0}, .Check = Saved(false)});
    // Without interactive mode the failure is returned at once: no probe wait is expected.
    row({.Name = "5xx before apply, boot mode", .Interactive = false, .Arrange = Arm(SaveRoute, "500"), .Act = Save(),
         .Outcome = O::Unknown, .Route = SaveRoute, .Hits = 1, .Check = Saved(false)});
    // Session losses: a re-login, then the same request again (the same id, applied once).
    row({.Name = "401 typed", .Arrange = Arm(SaveRoute, "401", R"("nth":1,"errorType":"SESSION_INVALID")"),
         .Act = Save(), .Route = SaveRoute, .Hits = 2, .Logins = 1, .Check = Saved(true)});
    // A 401 counts as a lost session even when its error type is not a known one.
    row({.Name = "401 untyped", .Arrange = Arm(SaveRoute, "401", R"("nth":1,"errorType":"SOMETHING_NEW")"),
         .Act = Save(), .Route = SaveRoute, .Hits = 2, .Logins = 1, .Check = Saved(true)});
    // The road is send, login, send, login, send. After the third 401 the gate gives up, which
    // bounds the loop at 3 hits and 2 logins.
    row({.Name = "401 forever with recovery", .Arrange = Arm(SaveRoute, "401", R"("probability":1)"), .Act = Save(),
         .Outcome = O::DefinitiveReject, .Block = B::Session, .Route = SaveRoute, .Hits = 3, .Logins = 2,
         .Check = Saved(false)});
    row({.Name = "a healed Session re-run keeps its request id",
         .Arrange = Arm(SaveRoute, "401", R"("nth":1,"errorType":"SESSION_INVALID")"), .Act = Save(),
         .Route = SaveRoute, .Hits = 2, .Logins = 1, .Check = [](GateBackendWorld& world, const NetCallResult&) {
             std::vector<std::string> saves;
             // Filters for this save's id, as the list of sent ids is not limited to it. Two sends
             // with one id and one application show that the server recognised the repeat.
             for (const auto& id : world.SentRequestIds) {
                 if (id == "save-0001") saves.push_back(id);
             }
             EXPECT_EQ(saves.size(), 2u);
             EXPECT_EQ(world.AppliedByRequestId()["save-0001"], 1);
         }});
    // Account blocks: a popup with the user id and no retry, then the title.
    row({.Name = "SESSION_SUPERSEDED",
         .Arrange = [](GateBackendWorld& world) {
             // The same account logs in on another device: this device's session is replaced.
             const std::string body = std::string(R"({"authPlatformList":[{"authId":")") + GateBackendWorld::GuestId +
                                      R"(","platform":"guest"}]})";
             // ASSERT_EQ returns from the enclosing function, which works here because Arrange
             // returns void.
             ASSERT_EQ(world.host.Control("POST", "/api/auth/authenticate", body).Status, 200);
         },
         .Act = Save(), .Outcome = O::DefinitiveReject, .Block = B::Superseded, .Route = SaveRoute, .Hits = 1,
         .BlockedPopups = 1, .Reboots = 1, .Check = [](GateBackendWorld& world, const NetCallResult&) {
             // Guards the indexing below, which would read past the end if no popup had been
             // shown.
             ASSERT_EQ(world.ports.Views.Blocked.size(), 1u);
             EXPECT_TRUE(world.ports.Views.Blocked[0].ShowUserId);
             EXPECT_FALSE(world.ports.Views.Blocked[0].ShowRetry);
             EXPECT_EQ(world.ports.Views.Blocked[0].ErrorCode, "SESSION_SUPERSEDED");
         }});
    row({.Name = "USER_BANNED",
         .Arrange = [](GateBackendWorld& world) {
             // The ban names the player id of the world's own login, so the row arranges it on a
             // world that is already signed in.
             world.Control("/_test/account", R"({"playerId":")" + world.PlayerId + R"(","action":"ban"})");
         },
         .Act = Save(), .Outcome = O::DefinitiveReject, .Block = B::Banned, .Route = SaveRoute, .Hits = 1,
         .BlockedPopups = 1, .Reboots = 1, .Check = Saved(false)});
    // Delivery faults after the server applied: the outcome is unknown, nothing is sent again.
    row({.Name = "connection dropped mid-answer after apply", .Arrange = Arm(SaveRoute, "close"), .Act = Save(),
         .Outcome = O::Unknown, .Route = SaveRoute, .Hits = 1, .ProbeWaits = {2.0}, .Check = Saved(true)});
    // The server gets the request twice but applies it once, and the client sees an ordinary
    // success.
    row({.Name = "duplicate delivery", .Arrange = Arm(SaveRoute, "duplicate"), .Act = Save(), .Route = SaveRoute,
         .Hits = 1, .Check = Saved(true)});
    // The save went through, yet its answer fails the signature check and cannot confirm anything.
    // Reporting a rejection would be wrong as well, so the outcome is Unknown.
    row({.Name = "bad signature", .Arrange = Arm(SaveRoute, "badsign"), .Act = Save(), .Outcome = O::Unknown,
         .Route = SaveRoute, .Hits = 1, .ProbeWaits = {2.0}, .Check = Saved(true)});
    // A failure inside a 2xx answer does not prove that nothing was stored; here the save was in
    // fact applied.
    row({.Name = "2xx business failure", .Arrange = Arm(SaveRoute, "business"), .Act = Save(), .Outcome = O::Unknown,
         .Route = SaveRoute, .Hits = 1, .ProbeWaits = {2.0}, .Check = Saved(true)});
    // A missing signature is treated like a wrong one, even though the answer reports success.
    row({.Name = "unsigned success", .Arrange = Arm(SaveRoute, "unsigned"), .Act = Save(), .Outcome = O::Unknown,
         .Route = SaveRoute, .Hits = 1, .ProbeWaits = {2.0}, .Check = Saved(true)});
    // Three ways for an answer's body to be unusable. As the call is a Read, it is sent again
    // after one probe and the second answer is good.
    for (const char* kind : {"malformed", "wrongtype", "huge"}) {
        row({.Name = std::string("body ") + kind + " on a Read", .Arrange = Arm(ListRoute, kind), .Act = List(),
             .Outcome = O::Success, .Route = ListRoute, .Hits = 2, .ProbeWaits = {2.0}});
    }
    // The device clock runs ten minutes ahead: one popup, nothing applied, no reconnect.
    row({.Name = "clock skew",
         .Arrange = [](GateBackendWorld& world) { world.fixture.clock.JumpUtc(600.0); },
         .Act = Save(), .Outcome = O::DefinitiveReject, .Block = B::ClockSkew, .Route = SaveRoute, .Hits = 1,
         .OkPopups = 1, .Check = [](GateBackendWorld& world, const NetCallResult&) {
             // The device clock is put back before the server's state is read. Saved ignores the
             // result it is given, so an empty one will do.
             world.fixture.clock.JumpUtc(-600.0);
             Saved(false)(world, {});
         }});
    // Cancelling does not hold back the request itself, which still reaches the server once. What
    // it cuts off is the waiting afterwards: no probe is expected.
    row({.Name = "a cancelled token", .Arrange = Arm(SaveRoute, "500"),
         .Act = [](GateBackendWorld& world) {
             // Static, so that the source outlives this function; the returned task is still
             // running with its token when the function ends.
             static platform::async::CancellationTokenSource source;
             source.Cancel();
             return NetGate::RunAsync(world.SaveCall("profile", "v1", "save-0001"), NetCallKind::Mutation, false, true,
                                      true, source.Token(), "SaveDirtyAsync");
         },
         .Outcome = O::Unknown, .Route = SaveRoute, .Hits = 1, .Check = Saved(false)});
    return rows;
}

TEST(GateFaultMatrix, EveryRowHoldsAgainstTheLocalBackend) {
    for (const GateMatrixRow& row : Rows()) RunMatrixRow(row);
}

// Every one of the five calls learns of the maintenance for itself, but the player must see one
// notice and one reboot, not five. In boot mode the calls still fail with the same block, and the
// gate shows nothing and does not reboot.
TEST(GateFaultMatrix, MaintenanceOnFiveConcurrentCallsKicksOnce) {
    for (bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        GateBackendWorld world;
        world.Boot(interactive);
        world.Control("/_test/maintenance", R"({"on":true})");
        // The calls are all started before the first is waited for, so they overlap. Separate
        // categories and request ids make them five independent saves.
        std::vector<platform::async::Task<NetCallResult>> calls;
        for (int i = 0; i < 5; ++i) {
            calls.push_back(NetGate::RunAsync(world.SaveCall("c" + std::to_string(i), "v", "m-" + std::to_string(i)),
                                              NetCallKind::Mutation, false, true, true, {}, "SaveDirtyAsync"));
        }
        for (auto& call : calls) {
            const NetCallResult result = world.Run(std::move(call));
            EXPECT_EQ(result.Block, NetBlock::Maintenance);
            EXPECT_EQ(result.StatusCode, 503);
        }
        // Leaves time for the notice and the reboot, which may still be under way when the last
        // call has returned.
        world.RunFor(0.5);
        EXPECT_EQ(world.Hits[SaveRoute], 5);
        EXPECT_EQ(world.ports.Views.VersionGates.size(), interactive ? 1u : 0u);
        EXPECT_EQ(world.ports.Reboot.Reboots, interactive ? 1 : 0);
        EXPECT_TRUE(world.AppliedByRequestId().empty());
    }
}

// Once an account block has begun to send the player back to the title, later calls are turned
// down on the device with an error type of their own.
TEST(GateFaultMatrix, ACallDuringAKickIsNeverSent) {
    GateBackendWorld world;
    world.Boot();
    // The blocked popup stays open, which keeps the kick in progress while the second call is
    // made.
    world.ports.Views.AutoClose = false;
    world.Control("/_test/account", R"({"playerId":")" + world.PlayerId + R"(","action":"ban"})");
    (void)world.Run(NetGate::RunAsync(world.ListCall(), NetCallKind::Read, false, true, true, {}, "LoadAllAsync"));
    // Clears what the sign-in and the banned call left, so the count below belongs to the refused
    // save.
    world.Hits.clear();
    const NetCallResult refused =
        world.Run(NetGate::RunAsync(world.SaveCall("profile", "v", "k-1"), NetCallKind::Mutation, false, true, true, {},
                                    "SaveDirtyAsync"));
    EXPECT_EQ(refused.ErrorType, "KICK_IN_PROGRESS");
    EXPECT_EQ(world.Hits[SaveRoute], 0);
}

// An ordinary answer is enough to move the server clock; no separate time request is made by the
// test.
TEST(GateFaultMatrix, TheServerClockFollowsTheAnswersTimestamps) {
    GateBackendWorld world;
    world.Boot();
    // Two minutes: inside the window in which the backend still takes the device's time stamps.
    world.Control("/_test/clock", R"({"offsetMs":120000})");
    const NetCallResult result =
        world.Run(NetGate::RunAsync(world.ListCall(), NetCallKind::Read, false, true, true, {}, "LoadAllAsync"));
    ASSERT_TRUE(result.IsSuccess());
    // The device clock itself was not moved, so the difference between the two equals the offset:
    // 120000 ms are 120 seconds, give or take 2.
    const int64_t device = core::ServerClock::ToEpochSeconds(world.fixture.clock.UtcNow());
    EXPECT_NEAR(static_cast<double>(core::ServerClock::ToEpochSeconds(core::ServerClock::NowUtc()) - device), 120.0, 2.0);
}

// The list call and the version check both fail without end, so the wait could not finish by
// itself. Pressing the title button must end it with the failure that started it, here the 500.
TEST(GateFaultMatrix, TheTitleButtonDuringAWaitEndsTheCallWithItsFailure) {
    GateBackendWorld world;
    world.Boot();
    world.Control("/_test/maintenance", R"({"on":false})");
    world.Arm(ListRoute, "500", R"("probability":1)");
    world.Arm("/api/lobby/check-version", "500", R"("probability":1)");
    auto call = NetGate::RunAsync(world.ListCall(), NetCallKind::Read, false, true, true, {}, "LoadAllAsync");
    // One second lies inside the wait, before the first probe that is due after two.
    world.RunFor(1.0);
    world.ports.Views.View.ClickTitle();
    const NetCallResult result = world.Run(std::move(call));
    EXPECT_EQ(result.Outcome, NetOutcome::Unknown);
    EXPECT_EQ(result.StatusCode, 500);
    // Confirms that the button ended the wait and that no probe had been sent by then.
    EXPECT_EQ(world.Probes, 0);
}

}  // namespace
}  // namespace cb::session
