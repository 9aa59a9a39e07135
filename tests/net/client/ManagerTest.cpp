/*
 * Takes a TestManager through refused and accepted startups, sign-in, shutdown and a second
 * startup, against the in-process backend that NetFixture supplies. Startup checks the
 * configuration and creates the HTTP client; Shutdown cancels the manager's token, disposes that
 * client and forgets the session. The tests hold on to a token, a client or a running exchange
 * across Shutdown to see what becomes of each.
 */
#include <gtest/gtest.h>

#include "fixtures/net/NetFixture.h"
#include "net/common/NetErrors.h"
#include "net/logging/NetLogger.h"
#include "platform/base/Log.h"

namespace cb::net {
namespace {

using testnet::Answer;
using testnet::Envelope;
using testnet::Seen;

// NetFixture is a base class, so the backend and clock it provides are built before manager and
// destroyed after it.
class ManagerTest : public ::testing::Test, public testnet::NetFixture {
protected:
    testnet::TestManager manager;
};

TEST_F(ManagerTest, StartupRefusesBadConfigurationsAndStaysStopped) {
    struct Case {
        const char* Name;
        std::function<void(NetClientConfig&)> Change;
        std::string Message;
    };
    // Each change spoils one field of an otherwise valid Config(), so the expected message can be
    // put down to that field.
    const Case cases[] = {
        {"time-out 0", [](NetClientConfig& c) { c.TimeoutSeconds = 0; }, "NetClientConfig has missing required fields."},
        {"blank version", [](NetClientConfig& c) { c.Version = "  "; }, "NetClientConfig has missing required fields."},
        {"plain http elsewhere", [](NetClientConfig& c) { c.BaseUrl = "http://backend.test"; },
         "BaseUrl must be https, or http to a loopback host."},
        {"another scheme", [](NetClientConfig& c) { c.BaseUrl = "ftp://127.0.0.1"; },
         "BaseUrl must be https, or http to a loopback host."},
    };
    for (const auto& c : cases) {
        NetClientConfig config = Config();
        c.Change(config);
        try {
            // One manager serves the whole loop, which works only because a refused Startup leaves
            // it stopped.
            manager.Startup(config);
            // ADD_FAILURE records the miss and lets the remaining cases run, where FAIL would
            // leave the test.
            ADD_FAILURE() << c.Name;
        } catch (const ArgumentError& failure) {
            EXPECT_EQ(failure.what(), c.Message) << c.Name;
            EXPECT_EQ(failure.ParamName(), "config");
        }
        EXPECT_FALSE(manager.IsStarted()) << c.Name;
    }
    NetClientConfig loopback = Config();
    // Plain http is accepted for a loopback host, and by the manager that has just refused four
    // configurations.
    loopback.BaseUrl = "http://127.0.0.1:8080";
    EXPECT_NO_THROW(manager.Startup(loopback));
    // The configuration is the one accepted above, so the refusal comes from the manager already
    // running.
    EXPECT_THROW(manager.Startup(loopback), InvalidOperationError);
}

TEST_F(ManagerTest, StoppedAndStartedStates) {
    EXPECT_EQ(manager.Session(), nullptr);
    EXPECT_EQ(manager.BaseUrl(), nullptr);
    EXPECT_EQ(manager.SessionStore(), nullptr);
    EXPECT_FALSE(manager.Token().CanBeCanceled());
    manager.Shutdown();  // nothing to do

    log::LogCapture quiet;
    NetClientConfig config = Config();
    config.EnabledLog = true;
    manager.Startup(config);
    EXPECT_TRUE(NetLogger::LogEnabled());
    // The client is created during Startup, before any request is sent.
    EXPECT_EQ(manager.CreatedClients, 1);
    ASSERT_NE(manager.BaseUrl(), nullptr);
    EXPECT_EQ(*manager.BaseUrl(), "https://backend.test");
    const auto token = manager.Token();
    SignIn(manager);
    ASSERT_NE(manager.Session(), nullptr);
    EXPECT_EQ(manager.Session()->SessionId(), testnet::SessionA);
    // Held across Shutdown so that it can be asked whether it was disposed, and compared with the
    // client of the next start.
    auto kept = manager.InternalConfig()->HttpClientProvider->Get();

    manager.Shutdown();
    EXPECT_TRUE(token.IsCancellationRequested());
    // The log switch is read through the class, not through this manager, so leaving it on would
    // carry over into later tests.
    EXPECT_FALSE(NetLogger::LogEnabled());
    EXPECT_EQ(manager.ClearedClients, 1);
    EXPECT_EQ(manager.Session(), nullptr);
    EXPECT_EQ(manager.BaseUrl(), nullptr);
    EXPECT_TRUE(kept->IsDisposed());  // a client kept by a caller refuses to send

    manager.Startup(Config());
    EXPECT_EQ(manager.Session(), nullptr);  // the earlier session is forgotten
    EXPECT_NE(manager.InternalConfig()->HttpClientProvider->Get(), kept);
}

TEST_F(ManagerTest, AnExchangeRunningAtShutdownFinishesWithoutTouchingFreedState) {
    manager.Startup(Config());
    // The delay of one second keeps the exchange in flight when Shutdown comes.
    backend.On("/api/lobby/check-version", [](const Seen&) { return Answer(200, Envelope(200, "{}")).WithDelay(1.0); });
    NetClientBase client(*manager.InternalConfig());
    auto request = std::make_unique<HttpRequestMessage>("POST", client.BaseUrl() + "api/lobby/check-version");
    auto running = client.SendForResultAsync<testnet::ObjectRecord>(std::move(request), 200, "ObjectRecord", {});
    // One frame gets the exchange going without finishing it.
    Frame();
    manager.Shutdown();
    const auto result = RunTask(std::move(running));
    // The call was given an empty token, and it is expected to finish with its 200 answer although
    // the manager has stopped.
    EXPECT_TRUE(result.IsSuccess()) << result.ErrorMessage();
}

}  // namespace
}  // namespace cb::net
