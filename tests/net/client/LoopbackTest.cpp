// The shared client over verified HTTPS against the local backend program on loopback
// (started and stopped by LocalBackendProcess), through libcurl polled as the frame loop
// would poll it.

#include <gtest/gtest.h>

#include <thread>

#include "fixtures/net/CurlPump.h"
#include "fixtures/net/NetFixture.h"
#include "net/common/NetErrors.h"
#include "platform/base/Log.h"
#include "platform/io/CurlWebRequests.h"
#include "support/LocalBackendProcess.h"

namespace cb::net {
namespace {

// Members are destroyed in reverse order of declaration, and the order matters: manager_ holds a
// raw pointer to web_, so web_ is declared first and outlives it, and scope_ goes before the
// scheduler_ it refers to.
class LoopbackTest : public ::testing::Test {
protected:
    // A test calls this once, before any Send. With trusted false the server's certificate path is
    // withheld, so the same server is reached but its certificate cannot be verified.
    void Start(bool trusted) {
        web_ = std::make_unique<platform::io::CurlWebRequests>(
            platform::io::CurlWebRequestOptions{trusted ? server_.CertificatePath() : std::string(), 64LL << 20});
        NetClientConfig config;
        config.BaseUrl = server_.BaseUrl();
        config.Store = StoreMap::GooglePlay;
        config.Version = "1.0.0";
        config.BundleName = "com.example.cardbattle";
        config.DeviceId = "loopback-device";
        // The configuration borrows this pointer; web_ keeps ownership and must stay in place
        // until the manager is shut down.
        config.WebRequests = web_.get();
        config.TimeoutSeconds = 5;
        manager_.Startup(config);
    }
    // Runs before the fixture's members are destroyed, also when an ASSERT left the test early, so
    // the manager stops while web_ and the server still exist.
    void TearDown() override { manager_.Shutdown(); }

    template <class T>
    T Run(platform::async::Task<T> task) {
        return testnet::RunOverCurl(*web_, scheduler_, std::move(task));
    }
    ApiResultOf<testnet::ObjectRecord> Send(const std::string& method, const std::string& path,
                                            std::optional<std::string> body = std::nullopt) {
        // The client is a local that the running call uses. That works because Run finishes the
        // task before Send returns.
        NetClientBase client(*manager_.InternalConfig());
        // The path is appended straight to the client's base URL, so callers write it without a
        // leading slash.
        auto request = std::make_unique<HttpRequestMessage>(method, client.BaseUrl() + path);
        if (body) request->Content = std::make_unique<HttpContent>(testnet::Bytes(*body), "application/json");
        client.ApplyRequestId(*request, nullptr);
        return Run(client.SendForResultAsync<testnet::ObjectRecord>(std::move(request), 200, "ObjectRecord", {}));
    }
    void SignIn() {
        // The authId is the same text as the DeviceId given in Start.
        const auto signIn = Send("POST", "api/auth/authenticate",
                                 R"({"authPlatformList":[{"authId":"loopback-device","platform":"guest"}]})");
        ASSERT_TRUE(signIn.IsSuccess()) << signIn.ErrorMessage();
        ASSERT_NE(manager_.Session(), nullptr);
    }
    // Arms a fault of the local backend's test control for the next call of a route (a plain
    // request of the test control, beside the client's chain).
    void ArmFault(const std::string& route, const std::string& kind) {
        // Route and kind are pasted in unescaped, so they must hold no quotes or backslashes. The
        // hold of 20000 ms is longer than the client's 5-second time-out, so a held answer does
        // not arrive by itself during a test.
        const std::string body = R"({"route":")" + route + R"(","kind":")" + kind + R"(","nth":1,"holdMs":20000})";
        auto armed = web_->Send(platform::io::WebRequestSpec{server_.BaseUrl() + "/_test/fault", "POST", {},
                                                   testnet::Bytes(body), "application/json", 5});
        // The deadline bounds the loop: a server that never answers fails the test instead of
        // hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!armed->IsDone() && std::chrono::steady_clock::now() < deadline) {
            web_->Poll();
            if (!armed->IsDone()) web_->Wait(5);
        }
        ASSERT_EQ(armed->ResponseCode(), 200) << testnet::Text(armed->Downloaded());
    }

    log::LogCapture logs_;
    testsupport::LocalBackendProcess server_;
    platform::async::Scheduler scheduler_;
    platform::async::CurrentSchedulerScope scope_{scheduler_};
    std::unique_ptr<platform::io::CurlWebRequests> web_;
    testnet::TestManager manager_;
};

TEST_F(LoopbackTest, VersionCheckSignInAndASecuredRoundTripOverVerifiedHttps) {
    Start(true);
    const auto version = Send("POST", "api/lobby/check-version");
    ASSERT_TRUE(version.IsSuccess()) << version.ErrorMessage();
    EXPECT_TRUE(version.Value->Members.contains("updateStatus"));
    // The inventory call needs a session, so sign-in has to come between the version check and the
    // list.
    SignIn();
    const auto list = Send("GET", "api/inventory/list?page=0&limit=100");
    ASSERT_TRUE(list.IsSuccess()) << list.ErrorMessage();
    EXPECT_TRUE(list.Value->Members.contains("items"));
}

TEST_F(LoopbackTest, AnUntrustedCertificateIsAConnectionError) {
    Start(false);
    const auto version = Send("POST", "api/lobby/check-version");
    EXPECT_FALSE(version.IsSuccess());
    EXPECT_EQ(version.StatusCode, 0);
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // text comes from the transport and is left open.
    EXPECT_EQ(version.ErrorMessage().rfind("Connection error: ", 0), 0u) << version.ErrorMessage();
}

TEST_F(LoopbackTest, AnAnswerCutHalfWayIsAConnectionError) {
    Start(true);
    SignIn();
    // Armed after SignIn and directly before the list call. The route has a leading slash here,
    // unlike the path given to Send.
    ArmFault("/api/inventory/list", "close");
    const auto list = Send("GET", "api/inventory/list?page=0&limit=100");
    EXPECT_FALSE(list.IsSuccess());
    // A half-delivered answer counts as none: the status is 0 and no value is kept.
    EXPECT_EQ(list.StatusCode, 0);
    EXPECT_EQ(list.ErrorMessage().rfind("Connection error: ", 0), 0u) << list.ErrorMessage();
    EXPECT_FALSE(list.Value.has_value());
}

TEST_F(LoopbackTest, AServerKilledMidAnswerIsAConnectionError) {
    Start(true);
    SignIn();
    ArmFault("/api/inventory/list", "hold");
    // Send would run the call to its end, so the request is built by hand to keep the unfinished
    // task. The client is declared in the test body and so outlives that task.
    NetClientBase client(*manager_.InternalConfig());
    auto request = std::make_unique<HttpRequestMessage>("GET", client.BaseUrl() + "api/inventory/list?page=0&limit=100");
    auto running = client.SendForResultAsync<testnet::ObjectRecord>(std::move(request), 200, "ObjectRecord", {});
    // Let the request reach the server, then kill it while it holds the answer.
    for (int i = 0; i < 40 && !running.IsCompleted(); ++i) {
        web_->Poll();
        web_->Wait(5);
    }
    // If the call had already ended, the kill below would prove nothing.
    ASSERT_FALSE(running.IsCompleted());
    server_.Kill();
    // The same task is moved into Run, which goes on polling until the lost connection surfaces as
    // its result.
    const auto list = Run(std::move(running));
    EXPECT_FALSE(list.IsSuccess());
    EXPECT_EQ(list.StatusCode, 0);
    EXPECT_EQ(list.ErrorMessage().rfind("Connection error: ", 0), 0u) << list.ErrorMessage();
}

}  // namespace
}  // namespace cb::net
