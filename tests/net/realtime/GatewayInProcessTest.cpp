// The realtime client against the local backend's gateway "/ws" in process: the scripted
// WebSocket facility hands the client's handshake and frames to the gateway core and the
// gateway's frames and closes back, on the virtual clock.

#include <gtest/gtest.h>

#include "BackendGateway.h"
#include "RealtimeHarness.h"
#include "fixtures/net/BackendCoreHost.h"
#include "fixtures/net/NetFixture.h"

namespace cb::net {
namespace {

using nlohmann::json;
using testnet::RealtimeHarness;
using testnet::ScriptedConnection;

// One gateway connection's transport: the gateway's frames and closes go to the scripted peer.
class Bridge final : public backend::IGatewayPeer {
public:
    explicit Bridge(ScriptedConnection& peer) : peer_(peer) {}
    void SendBinary(std::vector<uint8_t> message) override { peer_.PushMessage(message); }
    void Close(int32_t code) override {
        closedByGateway_ = true;
        peer_.PushClose(code);
    }
    // The gateway's number for this connection. It stays 0 until the handshake has been answered,
    // and frames from the client are passed on under it.
    int64_t Id = 0;
    bool closedByGateway_ = false;

private:
    // A reference into the harness's connections, so the peer has to outlive the bridge.
    ScriptedConnection& peer_;
};

class GatewayInProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs for each connection the client makes, reconnects included, so every attempt gets
        // its own bridge and its own gateway connection.
        h.Sockets.OnConnection = [this](ScriptedConnection& peer) {
            // Shared between the peer's callbacks and the list below. The gateway is handed a
            // plain reference to the bridge, so something has to keep it alive until TearDown.
            auto bridge = std::make_shared<Bridge>(peer);
            bridges.push_back(bridge);
            peer.Handshake = [this, bridge](ScriptedConnection& self) {
                // Stays empty if the client sends no such header; the gateway then decides about
                // an empty id.
                std::string sessionId;
                for (const auto& header : self.Headers) {
                    if (header.Name == "x-session-id") sessionId = header.Value;
                }
                // The gateway's own status goes back to the client: 101 opens the connection, and
                // a refusal such as 401 fails the handshake.
                const backend::GatewayHandshake answer = Gateway().Open(sessionId, *bridge);
                // Must be stored before the client can send anything, because the message callback
                // uses it to name the connection.
                bridge->Id = answer.ConnectionId;
                return answer.Status;
            };
            peer.OnClientMessage = [this, bridge](ScriptedConnection&, const std::vector<uint8_t>& data, bool isText) {
                if (isText) {
                    Gateway().OnText(bridge->Id);
                } else {
                    Gateway().OnBinary(bridge->Id, data);
                }
            };
            // The client's close frame ends the connection on the gateway's side.
            peer.AnswerClose = true;
        };
    }
    void TearDown() override {
        // Covers every bridge of the test, refused and already closed ones too. The gateway has to
        // be told before the bridges are destroyed, since it sends through them.
        for (const auto& bridge : bridges) Gateway().OnClosed(bridge->Id);
    }

    backend::BackendGateway& Gateway() { return host.core->Gateway(); }
    // Logs in over the backend's HTTP route and returns the session id. The player id goes into
    // lastPlayerId, which the next login overwrites. The given id is pasted into the JSON as it
    // is, so it must not contain quotes or backslashes.
    std::string Login(const std::string& authId) {
        const auto answer = host.Control("POST", "/api/auth/authenticate",
                                         R"({"authPlatformList":[{"authId":")" + authId + R"(","platform":"guest"}]})");
        EXPECT_EQ(answer.Status, 200) << answer.BodyText();
        const json data = json::parse(answer.BodyText())["data"];
        lastPlayerId = data["playerId"].get<std::string>();
        return data["sessionId"].get<std::string>();
    }
    // The client has to exist before a session is saved, and the session has to be there before
    // the connect, because a run that starts without one ends at once.
    void Start(const std::string& sessionId, RealtimeClientOptions options = {}) {
        h.Make(options);
        h.SaveSession(sessionId);
        run.emplace(h.Client->ConnectAsync());
    }

    // Members are destroyed from the last to the first: the run and the bridges go before the
    // harness whose connections they use, and the host outlives them all.
    testnet::BackendCoreHost host;
    RealtimeHarness h;
    std::vector<std::shared_ptr<Bridge>> bridges;
    std::optional<platform::async::Task<void>> run;
    std::string lastPlayerId;
};

TEST_F(GatewayInProcessTest, AKnownSessionConnectsAndThePingIsAnswered) {
    Start(Login("device-1"));
    h.RunUntil([&] { return h.Client->IsConnected(); });
    ASSERT_TRUE(h.Client->IsConnected());
    EXPECT_EQ(Gateway().ConnectionCount(), 1u);
    // Long enough for exactly one ping. The pong is counted by the client but is not handed on as
    // a message.
    h.Clock.AdvanceSeconds(10.1);
    EXPECT_EQ(h.Client->PongCount(), 1);
    EXPECT_EQ(h.Count("message:pong"), 0);
}

TEST_F(GatewayInProcessTest, AnUnknownSessionIsRefusedAndTheClientBacksOff) {
    Start("00112233445566778899aabbccddeeff");
    // Waiting for the second attempt makes sure that the whole sequence of the first one has been
    // reported: the error, the disconnect and the announced retry.
    h.RunUntil([&] { return h.Sockets.Connections.size() >= 2; });
    EXPECT_FALSE(h.Client->IsConnected());
    ASSERT_GE(h.Events.size(), 3u);
    EXPECT_NE(h.Events[0].find("HTTP 401"), std::string::npos) << h.Events[0];
    // 1006 is the code reserved for a connection that ended without a close frame, which is the
    // case for a refused handshake.
    EXPECT_EQ(h.Events[1], "disconnected:1006");
    EXPECT_EQ(h.Events[2], "reconnecting:1");
    EXPECT_EQ(Gateway().ConnectionCount(), 0u);
}

TEST_F(GatewayInProcessTest, AMessageSentToARoomReachesItsSubscribersThroughTheirChannels) {
    const std::string first = Login("device-1");
    // Copied now because the second login replaces lastPlayerId.
    const std::string firstPlayer = lastPlayerId;
    const std::string second = Login("device-2");
    // The room's other subscriber is a plain peer of the gateway.
    Start(first);
    h.RunUntil([&] { return h.Client->IsConnected(); });
    // Unpacks the gateway's frames itself, so the test sees what a second subscriber gets without
    // a second client.
    struct Listener final : backend::IGatewayPeer {
        std::vector<json> Frames;
        void SendBinary(std::vector<uint8_t> message) override {
            Frames.push_back(json::parse(core::LZ4SizePrefixedBlock::DecompressToUtf8String(message)));
        }
        void Close(int32_t) override {}
    } other;
    const auto opened = Gateway().Open(second, other);
    ASSERT_EQ(opened.Status, 101);
    Gateway().OnBinary(opened.ConnectionId, RealtimeHarness::Frame(json{{"op", "subscribe"}, {"scope", "room"}, {"roomId", "r1"}}));

    auto room = h.Client->Channel("r1");
    std::vector<json> received;
    Subscription listening = room->OnMessage.Subscribe([&](const RealtimeMessage& m) { received.push_back(m.Frame()); });
    // This sets the frame to be sent on later opens. The connection is already open, so the
    // subscription for now needs the explicit send that follows.
    room->SetResumeFrame(json{{"op", "subscribe"}, {"scope", "room"}, {"roomId", "r1"}});
    auto subscribed = room->SendAsync(json{{"op", "subscribe"}, {"scope", "room"}, {"roomId", "r1"}});
    h.Frames();
    auto sent = room->SendAsync(json{{"op", "send"}, {"scope", "room"}, {"roomId", "r1"}, {"message", "hello"}});
    h.Frames();
    // The result is read only after completion has been asserted, so a send that hangs fails here.
    ASSERT_TRUE(sent.IsCompleted());
    ASSERT_TRUE(sent.Result().Sent);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0]["type"], "subscribed");
    EXPECT_EQ(received[1]["type"], "message");
    EXPECT_EQ(received[1]["message"], "hello");
    EXPECT_EQ(received[1]["senderPlayerId"], firstPlayer);
    // The sender gets its own message back with the request id that its send reported, which lets
    // it match the two.
    EXPECT_EQ(received[1]["reqId"], *sent.Result().ReqId);
    ASSERT_EQ(other.Frames.size(), 2u);
    EXPECT_EQ(other.Frames[1]["message"], "hello");

    // After leaving, the same send is answered by an error to the sender alone. The other
    // subscriber still has two frames, so the refused message was not passed on.
    auto left = room->SendAsync(json{{"op", "chat.unsubscribe"}, {"scope", "room"}, {"roomId", "r1"}});
    h.Frames();
    auto again = room->SendAsync(json{{"op", "send"}, {"scope", "room"}, {"roomId", "r1"}, {"message", "x"}});
    h.Frames();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[2]["type"], "unsubscribed");
    EXPECT_EQ(received[3]["type"], "error");
    EXPECT_EQ(received[3]["code"], "NOT_SUBSCRIBED");
    EXPECT_EQ(other.Frames.size(), 2u);
    // The listener is a local object that TearDown knows nothing about, so the gateway must let go
    // of it before the test returns.
    Gateway().OnClosed(opened.ConnectionId);
}

TEST_F(GatewayInProcessTest, ALaterLoginClosesWith1008AndTheNewSessionRestartsTheClient) {
    Start(Login("device-1"));
    h.RunUntil([&] { return h.Client->IsConnected(); });
    const std::string replacement = Login("device-1");  // the gateway checks after every request
    h.RunUntil([&] { return run->IsCompleted(); });
    EXPECT_EQ(h.Count("disconnected:1008"), 1);
    EXPECT_EQ(h.Count("authlost"), 1);
    // Saving the new session is enough: the ended run is restarted without another ConnectAsync,
    // which makes the second connection.
    h.SaveSession(replacement);
    h.RunUntil([&] { return h.Client->IsConnected(); });
    EXPECT_TRUE(h.Client->IsConnected());
    EXPECT_EQ(h.Sockets.Connections.size(), 2u);
}

TEST_F(GatewayInProcessTest, ATextFrameClosesWith1003AndTheClientStops) {
    Start(Login("device-1"));
    h.RunUntil([&] { return h.Client->IsConnected(); });
    // The text frame is given to the gateway directly, under the id of the client's current
    // connection. The client sees only the resulting close.
    Gateway().OnText(bridges.back()->Id);
    h.RunUntil([&] { return run->IsCompleted(); });
    EXPECT_EQ(h.Count("disconnected:1003"), 1);
    EXPECT_EQ(h.Count("reconnecting:1"), 0);
}

TEST_F(GatewayInProcessTest, AMessageAboveTheWireLimitClosesWith1009AndTheClientReconnects) {
    Start(Login("device-1"));
    h.RunUntil([&] { return h.Client->IsConnected(); });
    Gateway().OnBinary(bridges.back()->Id, std::vector<uint8_t>(backend::BackendGateway::MaxWireBytes + 1, 1));
    // One frame lets the client notice the close before the next wait may jump to a timer.
    h.Frames(1);
    // The connection count is part of the condition because IsConnected alone could still be true
    // for the old connection.
    h.RunUntil([&] { return h.Sockets.Connections.size() == 2 && h.Client->IsConnected(); });
    EXPECT_EQ(h.Count("disconnected:1009"), 1);
    EXPECT_TRUE(h.Client->IsConnected());
}

TEST_F(GatewayInProcessTest, TheTestControlClosesWithAGivenCodeAndRefusesHandshakes) {
    Start(Login("device-1"));
    h.RunUntil([&] { return h.Client->IsConnected(); });
    // The refusals must be armed before the close, since the client starts to reconnect right
    // after it.
    ASSERT_EQ(host.Control("POST", "/_test/ws/refuse", R"({"count":2,"status":503})").Status, 200);
    const auto closed = host.Control("POST", "/_test/ws/close", R"({"code":4500})");
    ASSERT_EQ(closed.Status, 200);
    EXPECT_EQ(json::parse(closed.BodyText())["data"]["closed"], 1);
    h.Frames(1);
    h.RunUntil([&] { return h.Sockets.Connections.size() == 4 && h.Client->IsConnected(); });
    // 4500 reconnects; two refused handshakes, then the third opens.
    EXPECT_EQ(h.Count("disconnected:4500"), 1);
    // The first connection, two refused attempts and the one that opens. The second refusal is
    // followed by a third wait, so "reconnecting:2" appears once.
    EXPECT_EQ(h.Sockets.Connections.size(), 4u);
    EXPECT_EQ(h.Count("reconnecting:2"), 1);
    // 1006 may never be sent in a close frame, so the control refuses it with 400, as it does a
    // status that is not a number.
    EXPECT_EQ(host.Control("POST", "/_test/ws/close", R"({"code":1006})").Status, 400);
    EXPECT_EQ(host.Control("POST", "/_test/ws/refuse", R"({"status":"x"})").Status, 400);
}

}  // namespace
}  // namespace cb::net
