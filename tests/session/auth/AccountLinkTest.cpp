// The device's account choice and its platform link against the local backend in process: the
// boot's platform or guest login, linking and its conflicts, the linked list, withdrawal and
// restore, starting over; the platform sign-in is the desktop stand-in.

#include <gtest/gtest.h>

#include "fixtures/session/GateBackendWorld.h"
#include "net/api/records/AuthRecords.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/device/DesktopPlatformSignIn.h"
#include "session/auth/AccountLink.h"

namespace cb::session {
namespace {

// Keeps the result strings in call order and drops the platform and the list argument. For a
// recovery the purge time is kept too, so a test can compare it with the one the refused login
// reported.
class RecordingLinkAnalytics final : public IAccountLinkAnalytics {
public:
    void SendSocialLink(std::string_view, std::string_view result, const std::vector<std::string>&) override {
        Links.emplace_back(result);
    }
    void SendAccountDelete(std::string_view result) override { Deletes.emplace_back(result); }
    void SendAccountRecover(std::string_view result, int64_t purgeAt) override { Recovers.push_back({std::string(result), purgeAt}); }
    std::vector<std::string> Links;
    std::vector<std::string> Deletes;
    std::vector<std::pair<std::string, int64_t>> Recovers;
};

// AccountLink and AuthHandler keep their state in statics, so the fixture clears and binds them
// before each test and unbinds them after it. The preferences, the sign-in and the analytics are
// members that a test can script or read directly.
class AccountLinkTest : public ::testing::Test {
protected:
    AccountLinkTest() {
        AccountLink::ResetStatics();
        AccountLink::Ports ports;
        ports.Preferences = &preferences;
        ports.SignIn = &signIn;
        ports.Analytics = &analytics;
        ports.Clients = world.Clients();
        ports.DeviceId = [] { return std::string("device-id-9"); };
        // A fixed value makes the guest id after starting over predictable: "Account_" followed by
        // this text.
        ports.NewGuid = [] { return std::string("0f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a"); };
        AccountLink::BindPorts(ports);
        // The guest id is asked for through a callback at login time, so an id stored in the
        // preferences later is picked up without binding again.
        AuthHandler::BindPorts({&world.authApi, nullptr, [] { return AccountLink::GuestAuthId(); }});
    }
    // The bound ports point at members of this fixture, so they must be gone before those members
    // are destroyed.
    ~AccountLinkTest() override {
        AccountLink::ResetStatics();
        AccountLink::BindPorts({});
    }
    // Takes the account link's road, which chooses between platform and guest. world.Boot, used
    // further down, is a different call.
    AuthHandler::LoginOutcome Boot() { return world.Run(AccountLink::BootAuthenticateAsync({})); }
    // Another device's login for a platform id: the backend makes that account.
    void CreatePlatformAccount(const std::string& authId) {
        // Goes to the host directly instead of through AuthHandler, so the device's own login
        // state is not touched.
        const std::string body = R"({"authPlatformList":[{"authId":")" + authId + R"(","platform":"gpgs"}]})";
        ASSERT_EQ(world.host.Control("POST", "/api/auth/authenticate", body).Status, 200);
    }

    testsession::GateBackendWorld world;
    MemoryPreferences preferences;
    platform::device::DesktopPlatformSignIn signIn;
    RecordingLinkAnalytics analytics;
};

// The device id serves as guest id until one is stored, and the stored one then wins.
TEST_F(AccountLinkTest, TheDeviceStateInThePreferences) {
    EXPECT_EQ(AccountLink::GuestAuthId(), "device-id-9");
    preferences.SetString(AccountLink::PREF_GUEST_ID, "Account_x");
    EXPECT_EQ(AccountLink::GuestAuthId(), "Account_x");

    EXPECT_FALSE(AccountLink::IsAccountChanged("5"));  // the first login on the device
    // A change needs a remembered uid to compare with: with "5" stored, "5" is no change and "6"
    // is one.
    AccountLink::RememberUid("5");
    EXPECT_FALSE(AccountLink::IsAccountChanged("5"));
    EXPECT_TRUE(AccountLink::IsAccountChanged("6"));

    // None of these numbers stands for a platform that can be linked, so each reads back as None
    // instead of being passed on.
    for (int32_t stored : {7, 0, -1}) {
        preferences.SetInt(AccountLink::PREF_DEVICE_PLATFORM, stored);
        EXPECT_EQ(AccountLink::DeviceLinkedPlatform(), AccountLink::Platform::None) << stored;
    }
    // The mark can be consumed once; the second read finds it cleared.
    AccountLink::MarkJustUnregistered();
    EXPECT_TRUE(AccountLink::ConsumeJustUnregistered());
    EXPECT_FALSE(AccountLink::ConsumeJustUnregistered());
}

TEST_F(AccountLinkTest, TheBootLogsInAsAGuestUnlessThePlatformAccountIsKnown) {
    // Not linked, or linked to another platform's sign-in: the guest, without any sign-in.
    for (int32_t stored : {0, 7, 2}) {
        // The empty call list checked after the loop covers all three values, so not even a silent
        // sign-in was tried for them.
        preferences.SetInt(AccountLink::PREF_DEVICE_PLATFORM, stored);
        ASSERT_TRUE(Boot().IsOk()) << stored;
        EXPECT_EQ(AuthHandler::LastAuthId(), "device-id-9") << stored;
    }
    EXPECT_TRUE(signIn.Calls().empty());

    // Linked, and the platform id has an account: that account.
    CreatePlatformAccount("gpgs-owner");
    // The platform account already exists at this point. Without it the boot would fall back to
    // the guest, as the next test shows.
    AccountLink::MarkDeviceLinked(AccountLink::Platform::Gpgs);
    signIn.Status = platform::device::SignInStatus::Success;
    signIn.PlayerId = "gpgs-owner";
    ASSERT_TRUE(Boot().IsOk());
    EXPECT_EQ(AuthHandler::LastAuthId(), "gpgs-owner");
    EXPECT_EQ(AuthHandler::LastAuthPlatform(), AuthPlatform::Gpgs);
    // Activation comes before the sign-in, and the sign-in is the silent kind, so the boot does
    // not ask the player for anything.
    EXPECT_EQ(signIn.Calls(), (std::vector<std::string>{"Activate()", "Authenticate(silent)"}));
}

// The sign-in succeeds here, but the backend has no account for the id. The player lands in the
// guest account, and a mismatch mark that can be read once records what happened.
TEST_F(AccountLinkTest, ANewPlatformAccountFallsBackToTheGuestOnce) {
    AccountLink::MarkDeviceLinked(AccountLink::Platform::Gpgs);
    signIn.Status = platform::device::SignInStatus::Success;
    signIn.PlayerId = "gpgs-never-seen";
    ASSERT_TRUE(Boot().IsOk());
    EXPECT_EQ(AuthHandler::LastAuthId(), "device-id-9");
    EXPECT_TRUE(AccountLink::ConsumeAccountMismatch());
    EXPECT_FALSE(AccountLink::ConsumeAccountMismatch());
}

TEST_F(AccountLinkTest, ASilentSignInThatNeverAnswersTimesOutToTheGuest) {
    AccountLink::MarkDeviceLinked(AccountLink::Platform::Gpgs);
    // The sign-in now holds its answer back, so the timeout is what ends the wait.
    signIn.Deferred = true;
    const double start = world.Now();
    ASSERT_TRUE(Boot().IsOk());
    // Measured on the world's own clock from just before the boot; half a second of slack covers
    // the login that follows the timeout.
    EXPECT_NEAR(world.Now() - start, AccountLink::SilentTimeoutSeconds, 0.5);
    EXPECT_EQ(AuthHandler::LastAuthId(), "device-id-9");
    EXPECT_TRUE(world.logs.Contains("[AccountLink] 플랫폼 로그인 타임아웃(15s) — 콜백이 오지 않았다"));
    signIn.Answer(platform::device::SignInStatus::Success, "late");  // ignored
}

TEST_F(AccountLinkTest, AMaintenanceRefusalOfThePlatformLoginReachesTheBoot) {
    CreatePlatformAccount("gpgs-owner");
    AccountLink::MarkDeviceLinked(AccountLink::Platform::Gpgs);
    signIn.Status = platform::device::SignInStatus::Success;
    signIn.PlayerId = "gpgs-owner";
    world.Control("/_test/maintenance", R"({"on":true})");
    // The counter is cleared after the account was created, because that used the same route. The
    // one hit expected below is then the platform login itself, and a second would be a guest
    // login.
    world.Hits.clear();
    const auto outcome = Boot();
    EXPECT_FALSE(outcome.IsOk());
    EXPECT_EQ(outcome.Block, NetBlock::Maintenance);
    EXPECT_EQ(world.Hits["/api/auth/authenticate"], 1);  // no guest login after it
}

// Goes through a cancelled sign-in, a link that works, a refresh from the server and a conflict,
// all within one session. The analytics list at the end holds two results, as the cancelled
// attempt reports nothing.
TEST_F(AccountLinkTest, LinkingAndItsConflicts) {
    world.Boot(false);
    signIn.Status = platform::device::SignInStatus::Canceled;
    EXPECT_EQ(world.Run(AccountLink::LinkAsync({})), AccountLink::LinkResult::Cancelled);
    EXPECT_TRUE(analytics.Links.empty());

    int changed = 0;
    // The handler captures the counter by reference; declared after it, the subscription is
    // destroyed first.
    const Subscription subscription = AccountLink::LinkedChanged().Subscribe([&] { ++changed; });
    signIn.Status = platform::device::SignInStatus::Success;
    signIn.PlayerId = "gpgs-mine";
    EXPECT_EQ(world.Run(AccountLink::LinkAsync({})), AccountLink::LinkResult::Ok);
    EXPECT_EQ(AccountLink::DeviceLinkedPlatform(), AccountLink::Platform::Gpgs);
    EXPECT_TRUE(AccountLink::IsLinked());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(AccountLink::LinkedPlatformNames(), std::vector<std::string>{"Gpgs"});

    // Emptying the local list first means that the name found after the refresh must have come
    // from the backend.
    AccountLink::ReplaceLinked({});
    world.Run(AccountLink::RefreshLinkedAsync({}));
    EXPECT_EQ(AccountLink::LinkedPlatformNames(), std::vector<std::string>{"Gpgs"});  // the guest entry is dropped

    // A platform id that another account holds.
    CreatePlatformAccount("gpgs-other");
    signIn.PlayerId = "gpgs-other";
    EXPECT_EQ(world.Run(AccountLink::LinkAsync({})), AccountLink::LinkResult::Conflict);
    // The conflict can be used for a switch once; a second request finds nothing prepared.
    EXPECT_TRUE(AccountLink::PrepareSwitchToConflictedAccount());
    EXPECT_FALSE(AccountLink::PrepareSwitchToConflictedAccount());
    EXPECT_EQ(analytics.Links, (std::vector<std::string>{"Ok", "Conflict"}));
}

TEST_F(AccountLinkTest, WithdrawalRestoreAndStartingOver) {
    // Without a login the restore fails on the device, which the hit count of 0 on the next line
    // confirms.
    EXPECT_EQ(world.Run(AccountLink::RestoreAsync(0, {})), AccountLink::RestoreResult::Failed);  // no login yet
    EXPECT_EQ(world.Hits["/api/auth/restore"], 0);

    world.Boot(false);
    EXPECT_EQ(world.Run(AccountLink::UnregisterAsync({})), AccountLink::UnregisterResult::Ok);
    EXPECT_TRUE(AccountLink::ConsumeJustUnregistered());
    // The refused login is what supplies the purge time; it is handed to the restore and turns up
    // again in the analytics.
    const auto refused = world.Run(AuthHandler::LoginAsGuestAsync({}));
    ASSERT_EQ(refused.Block, NetBlock::InactivePending);
    EXPECT_EQ(world.Run(AccountLink::RestoreAsync(refused.PurgeAt, {})), AccountLink::RestoreResult::Ok);
    EXPECT_FALSE(AccountLink::LastRestoreErrorCode().has_value());
    // The account is active again by now, so the same call is answered with a result of its own
    // and an error code, where the success before it had left none.
    EXPECT_EQ(world.Run(AccountLink::RestoreAsync(refused.PurgeAt, {})), AccountLink::RestoreResult::NotUnregistered);
    EXPECT_EQ(AccountLink::LastRestoreErrorCode(), "USER_NOT_UNREGISTERED");
    EXPECT_TRUE(world.Run(AuthHandler::LoginAsGuestAsync({})).IsOk());
    // Three restores were called but two are reported: the one without a login never reaches the
    // analytics.
    ASSERT_EQ(analytics.Recovers.size(), 2u);
    EXPECT_EQ(analytics.Recovers[0].second, refused.PurgeAt);

    AccountLink::RememberUid("5");
    AccountLink::MarkDeviceLinked(AccountLink::Platform::Gpgs);
    // Starting over replaces the guest id, drops the device link and reboots once. The last uid
    // stays at "5", so the new account's login can still be recognised as a change.
    world.Run(AccountLink::StartNewGuestAsync());
    EXPECT_EQ(AccountLink::GuestAuthId(), "Account_0f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a");
    EXPECT_EQ(AccountLink::DeviceLinkedPlatform(), AccountLink::Platform::None);
    EXPECT_EQ(preferences.GetString(AccountLink::PREF_LAST_UID), "5");
    EXPECT_EQ(world.ports.Reboot.Reboots, 1);
}

// Without the bound generator no guest id is made up: starting over fails and the stored id,
// the device link and the reboot are all left as they were.
TEST_F(AccountLinkTest, StartingOverWithoutTheGuidPortChangesNothing) {
    // Copies the ports in use and removes a single one, so the exception can be put down to the
    // missing generator.
    AccountLink::Ports ports = AccountLink::BoundPorts();
    ports.NewGuid = nullptr;
    AccountLink::BindPorts(ports);
    // Differs from the device id, so an id that was cleared or overwritten would show in the check
    // below.
    preferences.SetString(AccountLink::PREF_GUEST_ID, "Account_kept");
    AccountLink::MarkDeviceLinked(AccountLink::Platform::Gpgs);
    EXPECT_THROW(world.Run(AccountLink::StartNewGuestAsync()), std::logic_error);
    EXPECT_EQ(AccountLink::GuestAuthId(), "Account_kept");
    EXPECT_EQ(AccountLink::DeviceLinkedPlatform(), AccountLink::Platform::Gpgs);
    EXPECT_EQ(world.ports.Reboot.Reboots, 0);
}

}  // namespace
}  // namespace cb::session
