// The logins and the nickname: over a scripted auth port for the rules, and against the local
// backend in process for the boot's road (guest login, nickname read and change, a withdrawn
// account's purge time).

#include <gtest/gtest.h>

#include <deque>

#include "core/sceneutils/VantorelAuth.h"
#include "fixtures/session/GateBackendWorld.h"
#include "fixtures/session/ScriptedAuthApi.h"
#include "session/auth/AuthGateBackend.h"
#include "net/api/records/AuthRecords.h"
#include "session/auth/AuthHandler.h"

namespace cb::session {
namespace {

using testsession::Failure;
using testsession::ScriptedAuthApi;

// Stands in for the analytics port and can be made to fail. With Throw set the exception leaves
// before the uid is stored, so Accounts holds completed calls only.
class RecordingAuthAnalytics final : public IAuthAnalytics {
public:
    void SetAccount(int64_t uid, const std::string&) override {
        if (Throw) throw std::runtime_error("analytics down");
        Accounts.push_back(uid);
    }
    void ClearAccount() override { ++Clears; }
    std::vector<int64_t> Accounts;
    int Clears = 0;
    bool Throw = false;
};

// Runs the static AuthHandler over a scripted api, where a test sets the failures, the next uid
// and whether the client is started. The pump drives each task to its end.
class AuthHandlerTest : public ::testing::Test {
protected:
    AuthHandlerTest() {
        AuthHandler::ResetStatics();
        // The supplier returns one constant id, which is how a guest login can be told from a
        // platform login in api.Logins.
        AuthHandler::BindPorts({&api, &analytics, [] { return std::string("guest-id-1"); }});
    }
    ~AuthHandlerTest() override {
        // The handler holds pointers to api and analytics, so it is reset and unbound while both
        // still exist.
        AuthHandler::ResetStatics();
        AuthHandler::BindPorts({});
    }
    AuthHandler::LoginOutcome Guest() { return pump.Run(AuthHandler::LoginAsGuestAsync({})); }

    log::LogCapture logs;
    testsession::FramePump pump;
    testsession::GateRecorders gate;
    ScriptedAuthApi api;
    RecordingAuthAnalytics analytics;
};

// One login has to fill both AuthHandler's own state and the uid that VantorelAuth hands out; the
// two are checked against the same 41.
TEST_F(AuthHandlerTest, AGuestLoginFillsTheStateAndTheSignedInUid) {
    const auto outcome = Guest();
    ASSERT_TRUE(outcome.IsOk());
    EXPECT_EQ(AuthHandler::Uid(), 41);
    EXPECT_EQ(AuthHandler::PlayerId(), "p-41");
    EXPECT_EQ(AuthHandler::ServerId(), 3);
    EXPECT_TRUE(AuthHandler::IsNewUser());
    EXPECT_TRUE(AuthHandler::IsAuthenticated());
    EXPECT_EQ(AuthHandler::LastAuthId(), "guest-id-1");
    EXPECT_EQ(core::VantorelAuth::UID(), 41);
    EXPECT_EQ(analytics.Accounts, std::vector<int64_t>{41});
    EXPECT_FALSE(AuthHandler::Nickname().has_value());  // read afterwards, not by the login
}

// Goes through three refusals: no id, a client that is not started, and an error from the server.
// The first two leave nothing behind; the third comes after a success and must not disturb it.
TEST_F(AuthHandlerTest, RefusedLoginsSendNothingOrKeepTheEarlierState) {
    // No auth id: nothing sent.
    auto empty = pump.Run(AuthHandler::LoginAsPlatformAsync(AuthPlatform::Gpgs, "", {}));
    EXPECT_FALSE(empty.IsOk());
    // A missing id is a plain failure, not a gate block, so there is no reason for a popup in the
    // outcome.
    EXPECT_EQ(empty.Block, NetBlock::None);
    EXPECT_TRUE(api.Logins.empty());
    EXPECT_TRUE(logs.Contains("[Auth] Gpgs authId 없음 — 인증 생략"));
    // The client is not started: nothing sent, the last attempt's id unchanged.
    api.Started = false;
    EXPECT_FALSE(Guest().IsOk());
    EXPECT_TRUE(api.Logins.empty());
    // Still unset, since neither of the two attempts so far was sent.
    EXPECT_FALSE(AuthHandler::LastAuthId().has_value());
    api.Started = true;
    // A later failure keeps the earlier success in place, with the purge time of its body.
    ASSERT_TRUE(Guest().IsOk());
    // The purge time is read from purgeSchedule.scheduledAt in the error's body and comes back as
    // PurgeAt, here 1768000000.
    api.LoginFailures = {Failure(400, "USER_INACTIVE", R"({"purgeSchedule":{"scheduledAt":1768000000}})")};
    // A successful login would now give 99, so finding 41 afterwards proves that the failure did
    // not write the uid.
    api.NextUid = 99;
    const auto failed = Guest();
    EXPECT_FALSE(failed.IsOk());
    EXPECT_EQ(failed.Block, NetBlock::InactivePending);
    EXPECT_EQ(failed.PurgeAt, 1768000000);
    EXPECT_EQ(failed.ErrorCode, "USER_INACTIVE");
    EXPECT_TRUE(AuthHandler::IsAuthenticated());
    EXPECT_EQ(AuthHandler::Uid(), 41);
    api.LoginFailures = {Failure(409, "SOMETHING")};
    // An error without a purge schedule gives 0, not the value of the failure before it.
    EXPECT_EQ(Guest().PurgeAt, 0);
}

// The account is reported as part of the login, so an exception from there has to be caught and
// logged or it would turn a good login into a failed one.
TEST_F(AuthHandlerTest, AnAnalyticsFailureNeverFailsTheLogin) {
    analytics.Throw = true;
    EXPECT_TRUE(Guest().IsOk());
    EXPECT_TRUE(logs.Contains("[Telemetry] SetAccount 실패(로그인은 계속): analytics down"));
}

TEST_F(AuthHandlerTest, TheReloginUsesTheLatestSuccessfulCredentials) {
    ASSERT_TRUE(pump.Run(AuthHandler::LoginAsPlatformAsync(AuthPlatform::Gpgs, "gpgs-77", {})).IsOk());
    // The failed GameCenter attempt comes after the Gpgs success on purpose: were the latest
    // attempt remembered instead, the re-login would send "gc-1".
    api.LoginFailures = {Failure(409, "AUTH_PLATFORM_CONFLICT")};
    EXPECT_FALSE(pump.Run(AuthHandler::LoginAsPlatformAsync(AuthPlatform::GameCenter, "gc-1", {})).IsOk());
    ASSERT_TRUE(pump.Run(AuthHandler::ReloginAsync({})).IsOk());
    // The size is asserted first because the next lines index the third login, which is the
    // re-login.
    ASSERT_EQ(api.Logins.size(), 3u);
    EXPECT_EQ(api.Logins[2].first, AuthPlatform::Gpgs);
    EXPECT_EQ(api.Logins[2].second, "gpgs-77");
    // Without any success it is a guest login.
    AuthHandler::ResetStatics();
    // The reset forgets the credentials but leaves the bound ports, so the guest id supplier still
    // answers.
    ASSERT_TRUE(pump.Run(AuthHandler::ReloginAsync({})).IsOk());
    EXPECT_EQ(api.Logins.back().second, "guest-id-1");
}

TEST_F(AuthHandlerTest, NicknameReadOnceAndChanges) {
    pump.Run(AuthHandler::FetchNicknameAsync());
    EXPECT_EQ(api.Gets, 0);  // not logged in
    ASSERT_TRUE(Guest().IsOk());
    pump.Run(AuthHandler::FetchNicknameAsync());
    // The second read finds the nickname already there and sends nothing, which keeps the count at
    // 1.
    pump.Run(AuthHandler::FetchNicknameAsync());
    EXPECT_EQ(api.Gets, 1);
    EXPECT_EQ(AuthHandler::Nickname(), "Mira");

    int raised = 0;
    const Subscription subscription = AuthHandler::NicknameChanged().Subscribe([&] { ++raised; });
    // A rejected change must leave the old name and stay silent; the event is raised for the
    // accepted change alone.
    EXPECT_EQ(pump.Run(AuthHandler::ChangeNicknameAsync("")), AuthHandler::ChangeOutcome::Rejected);
    EXPECT_EQ(AuthHandler::Nickname(), "Mira");
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(pump.Run(AuthHandler::ChangeNicknameAsync("Juno")), AuthHandler::ChangeOutcome::Ok);
    EXPECT_EQ(AuthHandler::Nickname(), "Juno");
    EXPECT_EQ(raised, 1);

    // Beyond the login state, this clears the analytics account and drops the subscribers. Raising
    // the event by hand below therefore leaves the counter at 1.
    AuthHandler::ResetForReboot();
    EXPECT_EQ(analytics.Clears, 1);
    EXPECT_FALSE(AuthHandler::IsAuthenticated());
    EXPECT_EQ(AuthHandler::LastAuthPlatform(), AuthPlatform::Guest);
    AuthHandler::NicknameChanged().Raise();
    EXPECT_EQ(raised, 1);
}

// The port reads the live state instead of keeping a copy: the uid is empty before the login and
// 41 right after it. With no earlier success the re-login is a guest login.
TEST_F(AuthHandlerTest, TheGatePortFollowsTheLogin) {
    AuthGateBackend port(api, [] { return platform::async::Task<GateProbeAnswer>::FromResult(GateProbeAnswer{}); });
    EXPECT_FALSE(port.IsAuthenticated());
    EXPECT_EQ(port.Uid(), std::nullopt);
    EXPECT_TRUE(pump.Run(port.ReloginAsync({})));
    EXPECT_EQ(port.Uid(), 41);
    api.Started = false;
    EXPECT_FALSE(port.IsClientStarted());
}

// ---- against the local backend ----

TEST(AuthAgainstBackend, GuestLoginNicknameAndAWithdrawnAccountsPurgeTime) {
    // The world replaces the scripted api here, so names, uids and purge times come from the local
    // backend's own rules.
    testsession::GateBackendWorld world;
    world.Boot(false);
    EXPECT_TRUE(AuthHandler::IsNewUser());
    // Kept for the second login, which must find the same account.
    const int64_t uid = AuthHandler::Uid();
    EXPECT_GT(uid, 0);

    world.Run(AuthHandler::FetchNicknameAsync());
    ASSERT_TRUE(AuthHandler::Nickname().has_value());
    EXPECT_EQ(world.Run(AuthHandler::ChangeNicknameAsync("Juno")), AuthHandler::ChangeOutcome::Ok);
    // Refused by the rules; the read further down still returns "Juno", so the stored name was not
    // touched.
    EXPECT_EQ(world.Run(AuthHandler::ChangeNicknameAsync("")), AuthHandler::ChangeOutcome::Rejected);
    // Drops the nickname held on the device. What is read after the next login can then only come
    // from the backend.
    AuthHandler::ResetStatics();
    ASSERT_TRUE(world.Run(AuthHandler::LoginAsGuestAsync({})).IsOk());
    // The same guest id leads back to the existing account, so it no longer counts as new.
    EXPECT_FALSE(AuthHandler::IsNewUser());
    EXPECT_EQ(AuthHandler::Uid(), uid);
    world.Run(AuthHandler::FetchNicknameAsync());
    EXPECT_EQ(AuthHandler::Nickname(), "Juno");

    // Withdrawn: the next login is refused with the purge time, seven days on.
    const auto unregister = world.Run(world.SendAsync("DELETE", "api/auth/unregister"));
    ASSERT_TRUE(unregister.IsSuccess()) << unregister.ErrorMessage();
    const auto refused = world.Run(AuthHandler::LoginAsGuestAsync({}));
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.Block, NetBlock::InactivePending);
    EXPECT_EQ(refused.ErrorCode, "USER_INACTIVE");
    // Taken from the server clock, as the purge time is a server time. Seven days are 604800
    // seconds, and 5 seconds of slack cover the time between the withdrawal and this line.
    const int64_t now = core::ServerClock::ToEpochSeconds(core::ServerClock::NowUtc());
    EXPECT_NEAR(static_cast<double>(refused.PurgeAt - now), 7.0 * 24 * 3600, 5.0);
}

}  // namespace
}  // namespace cb::session
