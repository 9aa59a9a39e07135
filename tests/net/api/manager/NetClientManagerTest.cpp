/*
 * Drives NetClientManager through its life cycle against a scripted backend: start, use, shutdown,
 * restart and failed starts. Startup builds the API clients from the environment set beforehand,
 * and the clients share one session, so a login through one lets another sign its requests. The
 * realtime client follows the same cycle but is made on first read. Because the manager is a
 * process-wide instance, every fixture test begins and ends with a reset.
 */
#include <gtest/gtest.h>

#include "fixtures/net/ManagerEnvironment.h"
#include "fixtures/net/NetFixture.h"
#include "net/api/core/RequestIdHandler.h"
#include "net/api/manager/NetClientManager.h"
#include "net/api/records/NetJsonSettings.h"
#include "net/common/NetErrors.h"
#include "net/realtime/RealtimeClient.h"

namespace cb::net::api {
namespace {

using testnet::Answer;
using testnet::Envelope;
using testnet::Seen;

// The network fixture is a base here, so tests reach backend and RunTask directly as members.
class NetClientManagerTest : public ::testing::Test, public testnet::NetFixture {
protected:
    void SetUp() override {
        NetJsonLenientRequired::ResetForTesting();
        NetClientManager::ResetForTesting();
        // Sets the environment but does not start the manager. Each test calls Startup itself, so
        // the stopped state can be checked as well.
        NetClientManager::Instance().SetEnvironment(Environment());
    }
    void TearDown() override {
        NetClientManager::ResetForTesting();
        NetJsonLenientRequired::ResetForTesting();
    }
    NetClientManager::Environment Environment() { return testnet::EnvironmentOf(Config()); }
    static NetClientManager& Manager() { return NetClientManager::Instance(); }
    // Adds up the non-null pointers, each comparison counting as 0 or 1. With 17 accessors, 17
    // means a complete start and 0 a complete stop, and anything between is a partial one. A new
    // client needs a term here and a new expected number in the tests.
    static int PresentClients() {
        const NetClientManager& m = Manager();
        return (m.Analyze() != nullptr) + (m.Auth() != nullptr) + (m.Dev_Error() != nullptr) + (m.Lobby() != nullptr) +
               (m.Player() != nullptr) + (m.PlayerData() != nullptr) + (m.Server() != nullptr) + (m.Shop() != nullptr) +
               (m.Social() != nullptr) + (m.Spec() != nullptr) + (m.Inventory() != nullptr) + (m.Coupon() != nullptr) +
               (m.Announcement() != nullptr) + (m.Level() != nullptr) + (m.Post() != nullptr) +
               (m.Leaderboard() != nullptr) + (m.Chat() != nullptr);
    }
};

TEST_F(NetClientManagerTest, StartupMakesEveryClientOverOneSessionAndShutdownDropsThem) {
    EXPECT_EQ(PresentClients(), 0);
    Manager().Startup();
    EXPECT_TRUE(NetJsonLenientRequired::IsInstalled());
    EXPECT_EQ(PresentClients(), 17);

    // A login through one client leaves the session every other client signs with.
    backend.On("/api/auth/authenticate",
               [](const Seen&) { return Answer(200, Envelope(200, testnet::SessionData(testnet::SessionA))); });
    // This route stays registered after the shutdown, so the failure at the end of the test cannot
    // come from a missing answer.
    backend.On("/api/player/p-7", [](const Seen&) { return Answer(200, Envelope(200, R"({"item":{"nickname":"Hana"}})")); });
    AuthenticateRequest login;
    AuthPlatformDto guest;
    guest.AuthId = "guest-1";
    guest.Platform = AuthPlatform::Guest;
    login.AuthPlatformList->push_back(guest);
    ASSERT_TRUE(RunTask(Manager().Auth()->AuthenticateAsync(&login)).IsSuccess());
    const auto player = RunTask(Manager().Player()->GetAsync("p-7"));
    ASSERT_TRUE(player.IsSuccess()) << player.ErrorMessage();
    EXPECT_EQ(player.Value->Item->Nickname, "Hana");
    // The player read was sent last, so this is a request made by a different client than the one
    // that logged in.
    const Seen& seen = backend.Requests().back();
    EXPECT_EQ(seen.Header("x-session-id"), testnet::SessionA);
    EXPECT_TRUE(seen.SignatureValid);
    // Covers the login too, which went out before there was a session.
    for (const Seen& request : backend.Requests()) EXPECT_EQ(request.Header("store"), "1");

    Manager().Shutdown();
    EXPECT_EQ(PresentClients(), 0);
    EXPECT_EQ(Manager().Session(), nullptr);

    // The next start has its own clients and no session.
    Manager().Startup();
    EXPECT_EQ(PresentClients(), 17);
    const auto again = RunTask(Manager().Player()->GetAsync("p-7"));
    // Status 0 means that no HTTP answer is behind this result: the client itself refused, having
    // no session to sign with.
    EXPECT_EQ(again.StatusCode, 0);
    EXPECT_EQ(again.ErrorMessage(), "No active session. Call authenticate first.");
}

TEST_F(NetClientManagerTest, TheRealtimeClientIsMadeOnFirstReadAndDisposedAtShutdown) {
    EXPECT_THROW(Manager().Realtime(), InvalidOperationError);
    Manager().Startup();
    const auto realtime = Manager().Realtime();
    ASSERT_NE(realtime, nullptr);
    // The first read creates the client and later reads return the same object.
    EXPECT_EQ(Manager().Realtime(), realtime);
    // The one implementation, made with the configuration's realtime settings.
    const auto client = std::dynamic_pointer_cast<RealtimeClient>(realtime);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->Options().AppPingIntervalSeconds, 10.0f);
    Manager().Shutdown();
    EXPECT_THROW(Manager().Realtime(), InvalidOperationError);
    // Disposed: it neither connects nor restarts.
    auto run = realtime->ConnectAsync();
    // The call returns an already finished task, so nothing is left waiting on a connection.
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_FALSE(realtime->IsConnected());
    Manager().Startup();
    // The old client is still held by this test, so its address cannot be reused and unequal
    // pointers really mean a new object.
    EXPECT_NE(Manager().Realtime(), realtime);
}

TEST_F(NetClientManagerTest, AScopedRequestIdReplacesTheClientsOwn) {
    Manager().Startup();
    backend.On("/api/lobby/check-version", [](const Seen&) { return Answer(200, Envelope(200, "{}")); });
    EXPECT_TRUE(RunTask(Manager().Lobby()->CheckVersionAsync()).Ok());
    {
        // The scoped id has 32 characters and the client's own ids have 26, so the length alone
        // tells them apart in the checks below.
        const auto scope = RequestIdHandler::Scope("0123456789abcdef0123456789abcdef");
        EXPECT_TRUE(RunTask(Manager().Lobby()->CheckVersionAsync()).Ok());
    }
    EXPECT_TRUE(RunTask(Manager().Lobby()->CheckVersionAsync()).Ok());
    const auto& requests = backend.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Header("request-id"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(requests[0].Header("request-id").size(), 26u);
    EXPECT_EQ(requests[2].Header("request-id").size(), 26u);
    // Ids made outside the scope are fresh for each call, so the requests before and after it
    // differ.
    EXPECT_NE(requests[0].Header("request-id"), requests[2].Header("request-id"));
}

TEST_F(NetClientManagerTest, StartupFailuresLeaveTheManagerStopped) {
    Manager().Startup();
    // Caught by hand instead of with EXPECT_THROW so that the exact message can be compared as
    // well.
    try {
        Manager().Startup();
        ADD_FAILURE() << "a second start-up must fail";
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "NetClientManager is already started.");
    }
    // The refused second start must leave the clients of the first in place.
    EXPECT_EQ(PresentClients(), 17);
    Manager().Shutdown();

    auto environment = Environment();
    // One required field is emptied in an otherwise valid environment, so the failure can only
    // come from that field.
    environment.Version.clear();
    Manager().SetEnvironment(environment);
    try {
        Manager().Startup();
        ADD_FAILURE() << "an empty version must fail";
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "NetClientConfig has missing required fields.");
    }
    // A start that throws must leave neither the started flag nor any client behind.
    EXPECT_FALSE(Manager().IsStarted());
    EXPECT_EQ(PresentClients(), 0);
}

TEST(NetClientManagerSettings, TheGamesFixedValues) {
    EXPECT_EQ(NetClientManager::GetStore(), StoreMap::GooglePlay);
    EXPECT_FALSE(NetClientManager::GetEnabledLog());
    // Uses a new manager instead of the shared instance, so no environment set by a test can
    // influence the default address.
    EXPECT_EQ(NetClientManager().GetServerUrl(), "https://127.0.0.1:8443");
}

}  // namespace
}  // namespace cb::net::api
