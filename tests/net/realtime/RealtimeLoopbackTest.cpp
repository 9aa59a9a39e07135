// The realtime client over Boost.Beast and verified TLS against the local backend program's
// gateway "/ws" on loopback, the WebSocket facility polled as the frame loop would poll it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RealtimeHarness.h"
#include "fixtures/net/NetFixture.h"
#include "net/logging/NetLogger.h"
#include "platform/base/Log.h"
#include "platform/io/BeastWebSockets.h"
#include "platform/io/CurlWebRequests.h"
#include "support/LocalBackendProcess.h"

namespace cb::net {
namespace {

using nlohmann::json;

// Two clocks meet here: the server and sockets work in real time, while the client sees only the
// harness's virtual frames. Call blocks in real time without stepping a frame; Until advances both
// together. Each test has its own fixture, and so its own server object.
class RealtimeLoopbackTest : public ::testing::Test {
protected:
    RealtimeLoopbackTest()
        : web(platform::io::CurlWebRequestOptions{server.CertificatePath(), 1 << 20}),
          sockets(platform::io::BeastWebSocketOptions{server.CertificatePath()}),
          h(server.BaseUrl()) {
        // Replaces the scripted facility that the harness constructor set. It has to happen before
        // Make, which creates the client from this config.
        h.Config->ClientConfig().WebSockets = &sockets;
    }

    // A plain call of the server (login and the test control), waited for in real time.
    json Call(const std::string& path, const std::string& body) {
        auto request = web.Send(platform::io::WebRequestSpec{server.BaseUrl() + path, "POST", {}, testnet::Bytes(body), "application/json", 10});
        // The limit is in real time, since the virtual clock stands still during this loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
            web.Poll();
            if (!request->IsDone()) web.Wait(5);
        }
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(request->ResponseCode(), 200) << testnet::Text(request->Downloaded());
        // With exceptions off, a body that is not JSON gives a discarded value instead of a throw.
        return json::parse(testnet::Text(request->Downloaded()), nullptr, false);
    }
    // The id is pasted into the JSON as it is, so it must hold no character that needs escaping.
    std::string Login(const std::string& authId) {
        const json answer = Call("/api/auth/authenticate", R"({"authPlatformList":[{"authId":")" + authId + R"(","platform":"guest"}]})");
        return answer["data"]["sessionId"].get<std::string>();
    }
    // Frames on the virtual clock, each after the socket had a few real milliseconds.
    bool Until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // The real wait comes before the frame so that network answers get time to arrive;
            // otherwise virtual timeouts would run far ahead of the socket.
            sockets.Wait(5);
            h.Frames(1);
        }
        // Asked once more, so a condition met in the last pass still counts. The predicate must
        // therefore be harmless to repeat.
        return done();
    }

    log::LogCapture logs;
    // Declared before web, sockets and h, whose initialisers read its certificate path and
    // address.
    testsupport::LocalBackendProcess server;
    platform::io::CurlWebRequests web;
    platform::io::BeastWebSockets sockets;
    // Declared last and so destroyed first: the client is disposed while its sockets and the
    // server still exist.
    testnet::RealtimeHarness h;
};

TEST_F(RealtimeLoopbackTest, ConnectsOverTlsPingsAndCarriesARoomMessage) {
    // Logging is on from the login until after the close, which gives the closing check for the
    // session id something to search.
    NetLogger::SetLogEnabled(true);
    const std::string sessionId = Login("loopback-1");
    RealtimeClientOptions options;
    options.AppPingIntervalSeconds = 1;
    h.Make(options);
    h.SaveSession(sessionId);
    auto run = h.Client->ConnectAsync();
    ASSERT_TRUE(Until([&] { return h.Client->IsConnected(); })) << ::testing::PrintToString(h.Events);

    auto room = h.Client->Channel("lobby");
    std::vector<json> received;
    Subscription listening = room->OnMessage.Subscribe([&](const RealtimeMessage& m) { received.push_back(m.Frame()); });
    auto subscribing = room->SendAsync(json{{"op", "subscribe"}, {"scope", "room"}, {"roomId", "lobby"}});
    ASSERT_TRUE(Until([&] { return received.size() == 1; }));
    // Sent only after the subscribe was answered, which fixes the order of the two entries checked
    // below.
    auto sending = room->SendAsync(json{{"op", "send"}, {"scope", "room"}, {"roomId", "lobby"}, {"message", "안녕"}});
    ASSERT_TRUE(Until([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0]["type"], "subscribed");
    EXPECT_EQ(received[1]["message"], "안녕");
    // One virtual second makes the ping due at once, but the pong takes real time, hence the Until
    // that follows.
    h.Clock.AdvanceSeconds(1.0);
    ASSERT_TRUE(Until([&] { return h.Client->PongCount() >= 1; }));

    auto closing = h.Client->CloseAsync();
    ASSERT_TRUE(Until([&] { return closing.IsCompleted(); }));
    EXPECT_TRUE(run.IsCompleted());
    NetLogger::SetLogEnabled(false);
    EXPECT_FALSE(logs.Contains(sessionId));
}

TEST_F(RealtimeLoopbackTest, RefusedHandshakesReconnectAndAReplacedSessionClosesWith1008) {
    const std::string first = Login("loopback-2");
    // Arranged before connecting, so that the first handshake gets the 401 and the second attempt
    // succeeds: one error, then a single "reconnecting:1".
    Call("/_test/ws/refuse", R"({"count":1,"status":401})");
    h.Make();
    h.SaveSession(first);
    auto run = h.Client->ConnectAsync();
    ASSERT_TRUE(Until([&] { return h.Client->IsConnected(); })) << ::testing::PrintToString(h.Events);
    EXPECT_EQ(h.Count("reconnecting:1"), 1);
    EXPECT_NE(h.Events.front().find("HTTP 401"), std::string::npos) << h.Events.front();

    // A second login under the same id replaces the first session. The gateway then closes the
    // connection with 1008 and the running task ends.
    const std::string second = Login("loopback-2");
    ASSERT_TRUE(Until([&] { return run.IsCompleted(); })) << ::testing::PrintToString(h.Events);
    EXPECT_EQ(h.Count("disconnected:1008"), 1);
    EXPECT_EQ(h.Count("authlost"), 1);
    // ConnectAsync is not called again: storing the new session is enough to bring the client
    // back.
    h.SaveSession(second);
    ASSERT_TRUE(Until([&] { return h.Client->IsConnected(); })) << ::testing::PrintToString(h.Events);
}

TEST_F(RealtimeLoopbackTest, A1003FromTheGatewayStopsTheClient) {
    h.Make();
    h.SaveSession(Login("loopback-3"));
    auto run = h.Client->ConnectAsync();
    ASSERT_TRUE(Until([&] { return h.Client->IsConnected(); }));
    // The gateway knows the connection from the handshake on, even while its answer is still
    // going out: the close reaches it, and its frame must reach the client.
    EXPECT_EQ(Call("/_test/ws/close", R"({"code":1003})")["data"]["closed"], 1);
    ASSERT_TRUE(Until([&] { return run.IsCompleted(); })) << ::testing::PrintToString(h.Events);
    EXPECT_EQ(h.Count("disconnected:1003"), 1);
    // Unlike the refused handshake in the test above, this close code leads to no new attempt.
    EXPECT_EQ(h.Count("reconnecting:1"), 0);
}

}  // namespace
}  // namespace cb::net
