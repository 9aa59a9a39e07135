// The shared client against the local backend's own rules, in process: the transport hands
// each request to the backend core, on the virtual clock.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/net/BackendCoreHost.h"
#include "fixtures/net/NetFixture.h"
#include "platform/base/Log.h"
#include "support/Corpus.h"

namespace cb::net {
namespace {

class LocalBackendInProcessTest : public ::testing::Test {
protected:
    LocalBackendInProcessTest()
        : fixture([this](const platform::io::InProcessRequest& request) { return host.Handle(request, fixture.clock); }) {}
    void SetUp() override {
        NetClientConfig config = fixture.Config();
        config.KeyLabels = host.content.Labels;  // the backend's own protocol settings
        manager.Startup(config);
    }
    void TearDown() override { manager.Shutdown(); }

    void SignIn() {
        const auto signIn = fixture.Send(manager, "POST", "api/auth/authenticate",
                                         R"({"authPlatformList":[{"authId":"device-42","platform":"guest"}]})");
        ASSERT_TRUE(signIn.IsSuccess()) << signIn.ErrorMessage();
    }
    // Arms a fault of the backend's test control for the next call of a route (a plain call of
    // the core, beside the client).
    void ArmFault(const std::string& route, const std::string& kind) {
        const std::string body = R"({"route":")" + route + R"(","kind":")" + kind + R"(","nth":1,"holdMs":30000})";
        ASSERT_EQ(host.Control("POST", "/_test/fault", body).Status, 200);
    }

    log::LogCapture logs;
    testnet::BackendCoreHost host;
    testnet::NetFixture fixture;
    testnet::TestManager manager;
};

TEST_F(LocalBackendInProcessTest, VersionCheckSignInAndASecuredRoundTrip) {
    const auto version = fixture.Send(manager, "POST", "api/lobby/check-version");
    ASSERT_TRUE(version.IsSuccess()) << version.ErrorMessage();
    ASSERT_NE(version.ResponseStatus, nullptr);
    EXPECT_EQ(version.ResponseStatus->Code, 200);
    EXPECT_TRUE(version.Value->Members.contains("updateStatus"));

    EXPECT_EQ(manager.Session(), nullptr);
    const auto signIn = fixture.Send(manager, "POST", "api/auth/authenticate",
                                     R"({"authPlatformList":[{"authId":"device-42","platform":"guest"}]})");
    ASSERT_TRUE(signIn.IsSuccess()) << signIn.ErrorMessage();
    ASSERT_NE(manager.Session(), nullptr);
    EXPECT_EQ(manager.Session()->SessionId(), signIn.Value->Members["sessionId"].get<std::string>());
    EXPECT_GT(manager.Session()->Uid(), 0);

    const auto list = fixture.Send(manager, "GET", "api/inventory/list?page=0&limit=100");
    ASSERT_TRUE(list.IsSuccess()) << list.ErrorMessage();
    EXPECT_TRUE(list.Value->Members.contains("items"));
}

TEST_F(LocalBackendInProcessTest, TheBackendsSignedRefusalsReachTheResult) {
    const auto signIn = fixture.Send(manager, "POST", "api/auth/authenticate",
                                     R"({"authPlatformList":[{"authId":"device-42","platform":"guest"}]})");
    ASSERT_TRUE(signIn.IsSuccess()) << signIn.ErrorMessage();
    // The device clock runs ten minutes ahead of the server: the signed request is refused as
    // stale, and the refusal comes back signed, so its error type is trusted.
    fixture.clock.JumpUtc(600.0);
    const auto list = fixture.Send(manager, "GET", "api/inventory/list?page=0&limit=100");
    EXPECT_FALSE(list.IsSuccess());
    EXPECT_EQ(list.StatusCode, 401);
    ASSERT_NE(list.ErrorInfo, nullptr) << list.ErrorMessage();
    EXPECT_EQ(list.ErrorInfo->ErrorType, "HMAC_TIMESTAMP_EXPIRED");
}

// The backend's own faults after it applied a call: each gives a failed result with the
// client's message and status, no record, and the session untouched.
TEST_F(LocalBackendInProcessTest, TheBackendsDeliveryFaultsFailCleanly) {
    struct Case {
        const char* Kind;
        std::string Message;
        int32_t Status;
    };
    const Case cases[] = {
        {"unsigned", "Success response is not signed.", 200},
        {"badsign", "Response HMAC verification failed.", 200},
        {"malformed", "Could not deserialize the response body stream as ObjectRecord.", 200},
        {"wrongtype", "Could not deserialize the response body stream as ObjectRecord.", 200},
        {"business", "Business failure on 2xx envelope (/api/inventory/list, code=500).", 200},
        {"huge", "Connection error: The response body exceeds the limit of 67108864 bytes", 0},
        {"close", "Connection error: Transferred a partial file: the connection closed half-way through the body", 0},
        {"hold", "Connection error: Operation timed out after 10 seconds", 0},
    };
    SignIn();
    const std::string session = manager.Session()->SessionId();
    for (const auto& c : cases) {
        ArmFault("/api/inventory/list", c.Kind);
        const auto list = fixture.Send(manager, "GET", "api/inventory/list?page=0&limit=100");
        EXPECT_FALSE(list.IsSuccess()) << c.Kind;
        EXPECT_EQ(list.ErrorMessage(), c.Message) << c.Kind;
        EXPECT_EQ(list.StatusCode, c.Status) << c.Kind;
        EXPECT_FALSE(list.Value.has_value()) << c.Kind;
        ASSERT_NE(manager.Session(), nullptr);
        EXPECT_EQ(manager.Session()->SessionId(), session) << c.Kind;
    }
    // And the next call goes through again.
    EXPECT_TRUE(fixture.Send(manager, "GET", "api/inventory/list?page=0&limit=100").IsSuccess());
}

}  // namespace
}  // namespace cb::net
