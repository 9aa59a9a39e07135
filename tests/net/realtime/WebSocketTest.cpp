// One WebSocket connection and the realtime transport over the scripted WebSocket facility,
// on the frame loop's virtual clock.

#include <gtest/gtest.h>

#include <thread>

#include "fixtures/net/ScriptedWebSockets.h"
#include "net/common/NetErrors.h"
#include "net/logging/NetLogger.h"
#include "net/realtime/RealtimeWebSocketTransport.h"
#include "net/realtime/WebSocket.h"
#include "net/realtime/WebSocketDispatcher.h"
#include "platform/base/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::net {
namespace {

using Bytes = std::vector<uint8_t>;

// Records a socket's events as strings in events_ and keeps message bodies in messages_. Tests
// call Make, then Open, then drive the scripted peer through sockets_.Last() and step frames,
// since the peer's actions take effect when the facility is polled.
class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override { WebSocketDispatcher::ResetForTesting(); }
    void TearDown() override {
        // Null when a test made no socket through Make, as in the transport tests that share this
        // fixture.
        if (socket_) socket_->CancelConnection();
        clock_.StepFrames(5);  // the facility's pending operations end at its polls
        clock_.RunUntilIdle(600);
        WebSocketDispatcher::ResetForTesting();
    }

    // Only builds the socket and attaches the recorders; nothing connects yet, so a test can still
    // send, cancel or script the peer beforehand.
    std::shared_ptr<WebSocket> Make(int32_t maxMessageBytes = 4'194'304) {
        socket_ = std::make_shared<WebSocket>("wss://backend.example/ws", std::vector<platform::io::WebRequestHeader>{{"x-session-id", "s"}},
                                              sockets_);
        socket_->MaxMessageBytes = maxMessageBytes;
        subscriptions_.push_back(socket_->OnOpen.Subscribe([this] { events_.push_back("open"); }));
        subscriptions_.push_back(socket_->OnMessage.Subscribe([this](const Bytes& data, bool isText) {
            events_.push_back(std::string(isText ? "text:" : "binary:") + std::to_string(data.size()));
            messages_.push_back(data);
        }));
        subscriptions_.push_back(socket_->OnError.Subscribe([this](const std::string& text) { events_.push_back("error:" + text); }));
        subscriptions_.push_back(socket_->OnClose.Subscribe(
            [this](WebSocketCloseCode code) { events_.push_back("close:" + std::to_string(static_cast<int32_t>(code))); }));
        return socket_;
    }
    // Connects and runs until the handshake is done.
    void Open() {
        // The task is kept because it lasts as long as the connection, and tests check that it
        // completes after a close.
        connection_.emplace(socket_->Connect());
        // Waits for any state other than Connecting, so a failed handshake ends the wait too and
        // is reported by the assertion below.
        clock_.RunUntil([this] { return socket_->State() != WebSocketState::Connecting; }, 10);
        ASSERT_EQ(socket_->State(), WebSocketState::Open);
    }
    void Frames(int n = 3) { clock_.StepFrames(n); }

    platform::loop::FrameLoop loop_;
    platform::loop::VirtualClock clock_{loop_};
    testnet::ScriptedWebSockets sockets_;
    // Declared after sockets_, so the polling stops before the facility is destroyed.
    platform::loop::Subscription poll_ = loop_.Subscribe(platform::loop::Phase::EarlyUpdate, [this](const FrameTime&) { sockets_.Poll(); });
    std::shared_ptr<WebSocket> socket_;
    std::optional<platform::async::Task<void>> connection_;
    std::vector<Subscription> subscriptions_;
    std::vector<std::string> events_;
    std::vector<Bytes> messages_;
};

TEST_F(WebSocketTest, AFragmentedMessageOfExactlyTheLimitIsDeliveredAndOneByteMoreClosesWith1009) {
    constexpr int32_t Limit = 150'000;
    Make(Limit);
    Open();
    // The pieces are 65536, 65536 and 18928 bytes, together exactly 150000. Each is far below the
    // limit, so the limit has to be applied to the sum.
    sockets_.Last().PushMessage(Bytes(Limit, 7), false, 65'536);
    Frames();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], Bytes(Limit, 7));

    // One byte more makes the last piece 18929. The message is not delivered even in part: no
    // second "binary" event appears, only the close.
    sockets_.Last().PushMessage(Bytes(Limit + 1, 7), false, 65'536);
    Frames(5);
    EXPECT_EQ(events_, (std::vector<std::string>{"open", "binary:150000", "close:1009"}));
    EXPECT_EQ(sockets_.Last().CloseFrames, (std::vector<int32_t>{1009}));
    EXPECT_EQ(socket_->CloseCode(), WebSocketCloseCode::TooBig);
}

TEST_F(WebSocketTest, APeerCloseWithoutStatusEndsWith1005AndIsAnsweredWithANormalClose) {
    Make();
    Open();
    sockets_.Last().PushClose(std::nullopt);
    Frames();
    EXPECT_EQ(events_, (std::vector<std::string>{"open", "close:1005"}));
    // 1005 merely reports that no status came and may not be sent in a close frame, so the answer
    // carries 1000.
    EXPECT_EQ(sockets_.Last().CloseFrames, (std::vector<int32_t>{1000}));
    ASSERT_TRUE(connection_->IsCompleted());
    EXPECT_TRUE(socket_->WasOpened());
}

TEST_F(WebSocketTest, SendsAreRefusedBeforeTheOpenForEmptyPayloadsAndOnceACloseStarted) {
    Make();
    // A refused send does not throw or wait: its task is already complete with false, before a
    // single frame has run.
    auto early = socket_->Send(Bytes{1});
    ASSERT_TRUE(early.IsCompleted());
    EXPECT_FALSE(early.Result());
    Open();
    auto empty = socket_->Send({});
    EXPECT_FALSE(empty.Result());
    sockets_.Last().AnswerClose = false;  // the state stays open while the close waits
    auto closing = socket_->CloseOutput(WebSocketCloseCode::Normal);
    auto late = socket_->Send(Bytes{1});
    ASSERT_TRUE(late.IsCompleted());
    EXPECT_FALSE(late.Result());
    Frames();
    // None of the three refused payloads reached the peer, not even after more frames.
    EXPECT_TRUE(sockets_.Last().Sent.empty());
}

TEST_F(WebSocketTest, QueuedSendsLeaveInOrderAndAFailureDropsTheWaitingOnesWithOneError) {
    Make();
    Open();
    // Both are started without waiting for the first, so the order seen by the peer comes from the
    // socket's own queue.
    auto first = socket_->Send(Bytes{1});
    auto second = socket_->Send(Bytes{2});
    Frames();
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
    EXPECT_TRUE(first.Result());
    EXPECT_TRUE(second.Result());
    EXPECT_EQ(sockets_.Last().Sent, (std::vector<Bytes>{{1}, {2}}));

    // Holding keeps the send of {3} in flight while {4} and {5} wait behind it.
    sockets_.Last().HoldSends = true;
    auto a = socket_->Send(Bytes{3});
    auto b = socket_->Send(Bytes{4});
    auto c = socket_->Send(Bytes{5});
    Frames();
    // Set before the hold is lifted, so that the send in flight is the one that fails.
    sockets_.Last().FailNextSend = "Broken pipe";
    sockets_.Last().HoldSends = false;
    Frames();
    for (auto* task : {&a, &b, &c}) {
        ASSERT_TRUE(task->IsCompleted());
        EXPECT_FALSE(task->Result());
    }
    // Three sends less the one in flight leaves the 2 named in the text. All three tasks give
    // false, yet only one error is raised.
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "error:Broken pipe (대기 중이던 전송 메시지 2건 폐기됨)"), 1);
}

TEST_F(WebSocketTest, TheFirstCloseIsTheOnlyOne) {
    Make();
    Open();
    auto output = socket_->CloseOutput(WebSocketCloseCode::Normal);
    // The later calls bring their own codes, but they complete without sending another frame, and
    // the first code, 1000, is the one reported.
    auto full = socket_->Close(WebSocketCloseCode::Away);
    auto again = socket_->Close(WebSocketCloseCode::ProtocolError);
    Frames(5);
    EXPECT_TRUE(output.IsCompleted() && full.IsCompleted() && again.IsCompleted());
    EXPECT_EQ(sockets_.Last().CloseFrames, (std::vector<int32_t>{1000}));
    EXPECT_EQ(events_.back(), "close:1000");
}

TEST_F(WebSocketTest, ACloseThePeerNeverAnswersIsCancelledAfterThreeSeconds) {
    Make();
    Open();
    sockets_.Last().AnswerClose = false;
    const double started = loop_.Time().UnscaledTime;
    auto closing = socket_->Close(WebSocketCloseCode::Normal);
    clock_.RunUntil([&] { return closing.IsCompleted(); }, 1000);
    // Measured on the virtual clock, so the test does not really wait three seconds. The tolerance
    // leaves room for the step between frames.
    EXPECT_NEAR(loop_.Time().UnscaledTime - started, 3.0, 0.1);
    Frames();
    EXPECT_TRUE(sockets_.Last().Aborted);
    // The peer's answer never came, so the close is reported as 1006 and not as the requested
    // 1000.
    EXPECT_EQ(events_.back(), "close:1006");
}

TEST_F(WebSocketTest, ACancelBeforeConnectAbandonsTheHandshakeWithOnlyAnAbnormalClose) {
    Make();
    // The cancel is remembered: the later Connect ends without asking the facility for a
    // connection, and no error event comes before the close.
    socket_->CancelConnection();
    connection_.emplace(socket_->Connect());
    Frames();
    EXPECT_TRUE(connection_->IsCompleted());
    EXPECT_EQ(events_, (std::vector<std::string>{"close:1006"}));
    EXPECT_FALSE(socket_->WasOpened());
    EXPECT_TRUE(sockets_.Connections.empty());
}

TEST_F(WebSocketTest, ARefusedHandshakeIsAnErrorThenAnAbnormalClose) {
    // The hook must be in place before Connect, because the peer object exists only once a
    // connection is made.
    sockets_.OnConnection = [](testnet::ScriptedConnection& peer) { peer.Handshake = [](auto&) { return 401; }; };
    Make();
    connection_.emplace(socket_->Connect());
    Frames();
    // Fatal on purpose, since the lines below index both entries.
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_NE(events_[0].find("HTTP 401"), std::string::npos) << events_[0];
    EXPECT_EQ(events_[1], "close:1006");
}

TEST_F(WebSocketTest, AThrowingHandlerIsLoggedAndTheLaterEventsStillArrive) {
    log::LogCapture logs;
    NetLogger::SetLogEnabled(true);
    Make();
    // A second handler beside the recorder from Make. The "close:1000" recorded after its throw
    // shows that receiving went on.
    Subscription thrower = socket_->OnMessage.Subscribe([](const Bytes&, bool) { throw std::runtime_error("handler broke"); });
    Open();
    sockets_.Last().PushMessage(Bytes{1});
    sockets_.Last().PushClose(1000);
    Frames();
    NetLogger::SetLogEnabled(false);
    EXPECT_EQ(events_, (std::vector<std::string>{"open", "binary:1", "close:1000"}));
    EXPECT_TRUE(logs.Contains("[Net]WebSocket: handler broke"));
}

TEST_F(WebSocketTest, OnlyWebSocketSchemesAreAccepted) {
    // Caught by hand so that the message can be compared as well. ADD_FAILURE is reached only if
    // the constructor accepts the scheme.
    try {
        WebSocket socket("https://backend.example/ws", {}, sockets_);
        ADD_FAILURE();
    } catch (const ArgumentError& failure) {
        EXPECT_STREQ(failure.what(), "Unsupported protocol: https");
    }
}

TEST(WebSocketDispatcherTest, RunsAtOnceOnTheMainThreadAndPostsFromOthers) {
    WebSocketDispatcher::ResetForTesting();
    std::vector<std::string> ran;
    // No main thread has been captured yet, so the call runs right on the worker. Joining before
    // the read keeps access to ran free of races.
    std::thread([&] { WebSocketDispatcher::RunOnMainThread([&] { ran.push_back("unbound worker"); }); }).join();
    EXPECT_EQ(ran, (std::vector<std::string>{"unbound worker"}));

    WebSocketDispatcher::CaptureMainContext();
    WebSocketDispatcher::RunOnMainThread([&] { ran.push_back("main"); });
    // With a main thread captured, a call from another thread is only queued. It runs on this
    // thread once DrainPosted is called.
    std::thread([&] { WebSocketDispatcher::RunOnMainThread([&] { ran.push_back("posted"); }); }).join();
    EXPECT_EQ(ran, (std::vector<std::string>{"unbound worker", "main"}));
    WebSocketDispatcher::DrainPosted();
    EXPECT_EQ(ran, (std::vector<std::string>{"unbound worker", "main", "posted"}));
    // Forgets the captured thread, which would otherwise carry over into later tests through the
    // static state.
    WebSocketDispatcher::ResetForTesting();
}

// Reuses the loop, clock and scripted facility under a suite name of its own; these tests leave
// socket_ empty.
class TransportTest : public WebSocketTest {};

TEST_F(TransportTest, TheSessionGoesInTheHeaderOnlyAndTextFramesAreReportedAndDropped) {
    RealtimeClientOptions options;
    // Zero has to reach the facility unchanged, which the KeepAliveSeconds check below confirms.
    options.KeepAliveIntervalSeconds = 0;
    auto transport = std::make_shared<RealtimeWebSocketTransport>("wss://backend.example/ws", "sess-1", options, sockets_);
    std::vector<std::string> seen;
    Subscription a = transport->OnError.Subscribe([&](const std::string& text) { seen.push_back("error:" + text); });
    Subscription b = transport->OnBinary.Subscribe([&](const Bytes& data) { seen.push_back("binary:" + std::to_string(data.size())); });
    Subscription c = transport->OnClosed.Subscribe([&](int32_t code) { seen.push_back("closed:" + std::to_string(code)); });
    auto run = transport->RunAsync();
    Frames();
    ASSERT_TRUE(transport->IsOpen());
    auto& peer = sockets_.Last();
    EXPECT_EQ(peer.Url, "wss://backend.example/ws");
    EXPECT_EQ(peer.Headers, (std::vector<platform::io::WebRequestHeader>{{"x-session-id", "sess-1"}}));
    EXPECT_EQ(peer.KeepAliveSeconds, 0.0);
    // The text frame becomes an error and no "binary:2" entry, and the connection stays open for
    // the binary frame after it.
    peer.PushMessage(Bytes{'h', 'i'}, true);
    peer.PushMessage(Bytes{1, 2, 3});
    Frames();
    EXPECT_TRUE(transport->IsOpen());
    auto closing = transport->CloseAsync();
    Frames(5);
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_EQ(seen, (std::vector<std::string>{"error:Unexpected text frame from realtime gateway.", "binary:3", "closed:1000"}));
    EXPECT_TRUE(transport->WasOpened());
    EXPECT_EQ(transport->CloseCode(), 1000);
}

TEST_F(TransportTest, ACancelBeforeTheRunMakesNoSocket) {
    auto transport = std::make_shared<RealtimeWebSocketTransport>("wss://backend.example/ws", "sess-1", RealtimeClientOptions{}, sockets_);
    transport->Cancel();
    auto run = transport->RunAsync();
    // Complete without any frame having run. Since no socket was made, the close code stays 0
    // instead of becoming 1006.
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_TRUE(sockets_.Connections.empty());
    EXPECT_FALSE(transport->WasOpened());
    EXPECT_EQ(transport->CloseCode(), 0);
    // An empty session id is refused by the constructor, before anything can be run.
    EXPECT_THROW(RealtimeWebSocketTransport("wss://x/ws", "", RealtimeClientOptions{}, sockets_), ArgumentError);
}

TEST(TransportHandshakeUrl, ChangesTheAddressOnlyWithTheFallbackOn) {
    // With the fallback off the address stays as given. With it on, the id is percent-encoded ("a
    // b" becomes "a%20b") and joined by "?" or, when a query is already there, by "&". An empty id
    // adds nothing.
    EXPECT_EQ(RealtimeWebSocketTransport::BuildHandshakeUrl("wss://h/ws", "a b", false), "wss://h/ws");
    EXPECT_EQ(RealtimeWebSocketTransport::BuildHandshakeUrl("wss://h/ws", "a b", true), "wss://h/ws?sessionId=a%20b");
    EXPECT_EQ(RealtimeWebSocketTransport::BuildHandshakeUrl("wss://h/ws?x=1", "s", true), "wss://h/ws?x=1&sessionId=s");
    EXPECT_EQ(RealtimeWebSocketTransport::BuildHandshakeUrl("wss://h/ws", "", true), "wss://h/ws");
}

}  // namespace
}  // namespace cb::net
