// The realtime client's run, back-off, ping, channels and session handling, end to end over the
// WebSocket transport and the scripted WebSocket facility on the virtual clock.

#include <gtest/gtest.h>

#include <random>

#include "RealtimeHarness.h"
#include "net/common/NetErrors.h"
#include "net/logging/NetLogger.h"
#include "platform/base/Log.h"

namespace cb::net {
namespace {

using nlohmann::json;
using testnet::RealtimeHarness;
using testnet::ScriptedConnection;

// The times at which each connection attempt was made.
std::vector<double> Gaps(const std::vector<double>& times) {
    // Gives one value fewer than there are times: 0, 1 and 3 become 1 and 2. An empty list or a
    // single time gives no gaps, because the loop starts at the second entry.
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
}

// Filled by the connection callback through a reference, so it must stay alive for as long as the
// client can make attempts.
struct AttemptTimes {
    std::vector<double> At;
};

// Notes the virtual time of each attempt. With a status other than 0 every handshake is refused
// with it; with 0 the scripted peer keeps its default answer. It replaces any callback set
// earlier.
void RecordAttempts(RealtimeHarness& h, AttemptTimes& times, int refuseStatus = 0) {
    h.Sockets.OnConnection = [&h, &times, refuseStatus](ScriptedConnection& peer) {
        times.At.push_back(h.Now());
        if (refuseStatus != 0) peer.Handshake = [refuseStatus](auto&) { return refuseStatus; };
    };
}

TEST(RealtimeClientUrl, TheGatewayAddressComesFromTheBaseAddress) {
    const struct {
        std::string Base;
        std::string Url;
    } cases[] = {
        {"https://backend.example/", "wss://backend.example/ws"},
        {"HTTPS://backend.example:8443//", "wss://backend.example:8443/ws"},
        {"http://127.0.0.1:9000", "ws://127.0.0.1:9000/ws"},
    };
    // https becomes wss and http becomes ws, whatever the case of the scheme. All trailing slashes
    // are dropped before "/ws" is added, and a port is kept.
    for (const auto& c : cases) EXPECT_EQ(RealtimeClient::BuildUrl(&c.Base), c.Url) << c.Base;
    const std::string ftp = "ftp://backend.example/";
    try {
        (void)RealtimeClient::BuildUrl(&ftp);
        ADD_FAILURE();
    } catch (const ArgumentError& failure) {
        EXPECT_STREQ(failure.what(), "Unsupported base url scheme: ftp://backend.example/");
    }
    // An empty address and a null pointer both count as not configured, which is a different error
    // from an address with a wrong scheme.
    const std::string empty;
    EXPECT_THROW((void)RealtimeClient::BuildUrl(&empty), InvalidOperationError);
    EXPECT_THROW((void)RealtimeClient::BuildUrl(nullptr), InvalidOperationError);
}

TEST(RealtimeClientBackoff, PlainWaitsDoubleUpToTheCapAndJitterOnlyLengthensThemByAQuarterAtMost) {
    const RealtimeClientOptions defaults;
    // The wait is 2 to the power of (attempt - 1) seconds: 16 for the fifth attempt, while the
    // sixth would be 32 and is cut to 30. A jitter fraction of 0 adds nothing.
    const double expected[] = {1, 2, 4, 8, 16, 30, 30, 30};
    for (int attempt = 1; attempt <= 8; ++attempt) {
        EXPECT_DOUBLE_EQ(RealtimeClient::BackoffSeconds(defaults, attempt), expected[attempt - 1]) << attempt;
        EXPECT_DOUBLE_EQ(RealtimeClient::JitteredBackoffSeconds(defaults, attempt, 0.0), expected[attempt - 1]);
    }
    // 2 to the power of 9999 does not fit into a double, yet the wait must still come out as the
    // cap.
    EXPECT_DOUBLE_EQ(RealtimeClient::BackoffSeconds(defaults, 10'000), 30.0);
    // A source out of its range never makes a wait shorter nor more than a quarter longer.
    for (const double fraction : {-1.0, 2.0, std::nan(""), 0.999999}) {
        // The third attempt waits 4 s, and a quarter more is 5 s. A NaN that reached the result
        // would fail both comparisons.
        const double wait = RealtimeClient::JitteredBackoffSeconds(defaults, 3, fraction);
        EXPECT_GE(wait, 4.0) << fraction;
        EXPECT_LE(wait, 5.0) << fraction;
    }
    // Negative settings must end as a wait of zero and not as a negative time.
    RealtimeClientOptions odd;
    odd.ReconnectDelaySeconds = -3;
    odd.MaxReconnectDelaySeconds = -1;
    EXPECT_DOUBLE_EQ(RealtimeClient::BackoffSeconds(odd, 4), 0.0);
}

TEST(RealtimeClientTest, RefusedHandshakesBackOffWithThePlainWaitsAndHintOnceAfterFifteenSeconds) {
    RealtimeHarness h;
    AttemptTimes times;
    RecordAttempts(h, times, 401);
    h.Make();
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    // The attempts fall at about 0, 1, 3, 7, 15, 31, 61 and 91 s, so eight of them give the seven
    // gaps compared below.
    h.RunUntil([&] { return times.At.size() >= 8; });
    const double expected[] = {1, 2, 4, 8, 16, 30, 30};
    const auto gaps = Gaps(times.At);
    ASSERT_EQ(gaps.size(), 7u);
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_GE(gaps[i], expected[i]) << i;
        // The tenth of a second allows for the frames that pass between the end of a wait and the
        // next attempt.
        EXPECT_LT(gaps[i], expected[i] + 0.1) << i;
    }
    EXPECT_EQ(h.Count("disconnected:1006"), 8);
    EXPECT_EQ(h.Count("reconnecting:7"), 1);
    // Failures at 0, 1, 3, 7 and 15 s: the fifth one makes a streak of at least three spanning
    // 15 s, and the hint comes once while reconnecting goes on.
    EXPECT_EQ(h.Count("authlost"), 1);
    const auto hint = std::find(h.Events.begin(), h.Events.end(), "authlost");
    // Counts only the failures reported before the hint, which pins the hint to the fifth failure
    // and not merely to somewhere in the run.
    EXPECT_EQ(std::count(h.Events.begin(), hint, "disconnected:1006"), 5);
    EXPECT_FALSE(run.IsCompleted());
}

TEST(RealtimeClientTest, JitteredWaitsOverASeededSourceStayWithinAQuarterAboveThePlainOnes) {
    RealtimeHarness h;
    AttemptTimes times;
    RecordAttempts(h, times, 503);
    // The fixed seed makes each run draw the same fractions, so a failure can be repeated.
    std::mt19937_64 random(20261227);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    h.Make({}, [&] { return unit(random); });
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return times.At.size() >= 7; });
    const double plain[] = {1, 2, 4, 8, 16, 30};
    const auto gaps = Gaps(times.At);
    ASSERT_EQ(gaps.size(), 6u);
    // A client that ignored the random source would still keep within both bounds. This flag
    // demands that at least one wait was clearly longer than the plain one.
    bool lengthened = false;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_GE(gaps[i], plain[i]) << i;
        EXPECT_LE(gaps[i], plain[i] * 1.25 + 0.1) << i;
        lengthened |= gaps[i] > plain[i] + 0.1;
    }
    EXPECT_TRUE(lengthened);
}

TEST(RealtimeClientTest, AnOpenConnectionThatDropsReconnectsAfterOneSecondWithAttemptOne) {
    RealtimeHarness h;
    AttemptTimes times;
    RecordAttempts(h, times);
    h.Make();
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    // The connection breaks without a close frame, so the client reports the error text first and
    // then 1006.
    h.Sockets.Last().Drop("Connection reset by peer");
    h.Frames(1);  // the facility's work is seen at the next poll, before any timer jump
    h.RunUntil([&] { return times.At.size() == 2; });
    ASSERT_GE(h.Events.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(h.Events.begin(), h.Events.begin() + 4),
              (std::vector<std::string>{"connected", "error:Connection reset by peer", "disconnected:1006", "reconnecting:1"}));
    // Almost no virtual time passes between the open and the drop, so the gap between the attempts
    // is the first wait of one second.
    EXPECT_NEAR(times.At[1] - times.At[0], 1.0, 0.15);
    h.RunUntil([&] { return h.Client->IsConnected(); });
    EXPECT_EQ(h.Count("connected"), 2);
}

TEST(RealtimeClientTest, MaxReconnectAttemptsEndsTheRunAfterThatManyFailuresInARow) {
    RealtimeHarness h;
    AttemptTimes times;
    int opened = 0;
    h.Sockets.OnConnection = [&](ScriptedConnection& peer) {
        times.At.push_back(h.Now());
        // The third attempt opens (and then drops); every other one is refused.
        if (times.At.size() != 3) peer.Handshake = [](auto&) { return 401; };
        else ++opened;
    };
    RealtimeClientOptions options;
    // Attempts 1 and 2 fail and announce reconnecting 1 and 2; attempt 3 opens. The close starts
    // the count again with 1, attempt 4 fails and announces 2, and after attempt 5 the limit ends
    // the run. That makes two of each and no third.
    options.MaxReconnectAttempts = 2;
    h.Make(options);
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    h.Sockets.Last().PushClose(1011);
    h.RunUntil([&] { return run.IsCompleted(); });
    ASSERT_TRUE(run.IsCompleted());
    // The first attempt and two reconnects (the second opens, which resets the count), then
    // the two reconnects after the drop fail and the run ends.
    EXPECT_EQ(times.At.size(), 5u);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(h.Count("reconnecting:1"), 2);
    EXPECT_EQ(h.Count("reconnecting:2"), 2);
    EXPECT_EQ(h.Count("reconnecting:3"), 0);
}

// 1008 and 1003 both end the run, but only 1008 reports the lost authentication. Even a normal
// close by the gateway (1000) and a private code (4500) lead to a reconnect. The last row has
// reconnecting turned off, so the run stops whatever the code.
TEST(RealtimeClientTest, CloseCodesDecideBetweenReconnectingStoppingAndWaitingForANewSession) {
    const struct {
        int32_t Code;
        bool AutoReconnect;
        bool Reconnects;
        bool AuthLost;
    } cases[] = {
        {1008, true, false, true},
        {1003, true, false, false},
        {1000, true, true, false},
        {4500, true, true, false},
        {1011, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        // A new harness for each row, so event counts and connections start from nothing.
        RealtimeHarness h;
        RealtimeClientOptions options;
        options.AutoReconnect = c.AutoReconnect;
        h.Make(options);
        h.SaveSession("sess-1");
        auto run = h.Client->ConnectAsync();
        h.RunUntil([&] { return h.Client->IsConnected(); });
        h.Sockets.Last().PushClose(c.Code);
        // Ends on whichever comes first, the end of the run or a second connection. The checks
        // below then demand that it was the right one.
        h.RunUntil([&] { return run.IsCompleted() || h.Sockets.Connections.size() == 2; });
        EXPECT_EQ(h.Count("disconnected:" + std::to_string(c.Code)), 1);
        EXPECT_EQ(h.Sockets.Connections.size() == 2, c.Reconnects);
        EXPECT_EQ(run.IsCompleted(), !c.Reconnects);
        EXPECT_EQ(h.Count("authlost"), c.AuthLost ? 1 : 0);
        if (c.AuthLost) {
            // Disconnected comes before the authentication loss.
            EXPECT_LT(std::find(h.Events.begin(), h.Events.end(), "disconnected:1008"),
                      std::find(h.Events.begin(), h.Events.end(), "authlost"));
        }
    }
}

TEST(RealtimeClientTest, After1008ANewSessionRestartsTheClientWithItsId) {
    RealtimeHarness h;
    h.Make();
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    h.Sockets.Last().PushClose(1008);
    h.RunUntil([&] { return run.IsCompleted(); });
    // Idle frames show that the client does not try again by itself with the session that was
    // turned down.
    h.Frames(30);
    EXPECT_EQ(h.Sockets.Connections.size(), 1u);
    h.SaveSession("sess-2");
    h.RunUntil([&] { return h.Client->IsConnected(); });
    ASSERT_EQ(h.Sockets.Connections.size(), 2u);
    // The whole header list is compared, so the new id is sent and the old one is not sent along
    // with it.
    EXPECT_EQ(h.Sockets.Last().Headers, (std::vector<platform::io::WebRequestHeader>{{"x-session-id", "sess-2"}}));
}

TEST(RealtimeClientTest, WithoutASessionTheRunEndsWithOneAuthenticationLoss) {
    RealtimeHarness h;
    h.Make();
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return run.IsCompleted(); });
    EXPECT_TRUE(run.IsCompleted());
    // The complete list is compared: no connection was tried, so there is neither an error nor a
    // disconnect beside the loss.
    EXPECT_EQ(h.Events, (std::vector<std::string>{"authlost"}));
    EXPECT_TRUE(h.Sockets.Connections.empty());
    // Although the run has ended, the client still listens for sessions and starts by itself once
    // there is one.
    h.SaveSession("sess-1");
    h.RunUntil([&] { return h.Client->IsConnected(); });
    EXPECT_TRUE(h.Client->IsConnected());
}

TEST(RealtimeClientTest, ConnectTwiceGivesTheSameRunAndAfterACloseANewOne) {
    RealtimeHarness h;
    h.Make();
    h.SaveSession("sess-1");
    auto first = h.Client->ConnectAsync();
    auto second = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    EXPECT_EQ(h.Sockets.Connections.size(), 1u);
    auto closing = h.Client->CloseAsync();
    h.RunUntil([&] { return closing.IsCompleted(); });
    // Both tasks stand for the one shared run, so closing completes the two together.
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(h.Sockets.Last().CloseFrames, (std::vector<int32_t>{1000}));
    auto third = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    EXPECT_EQ(h.Sockets.Connections.size(), 2u);
}

TEST(RealtimeClientTest, PingsMeasureTheLatencyAndPongsReachNoHandler) {
    RealtimeHarness h;
    h.Sockets.OnConnection = [&h](ScriptedConnection& peer) {
        peer.OnClientMessage = [&h](ScriptedConnection& self, const std::vector<uint8_t>&, bool) {
            // The gateway answers 40 ms later.
            const double at = h.Now() + 0.040;
            // The callback only notes that a ping came. The test moves the clock and pushes the
            // pong itself, which keeps the delay under its control.
            h.Pending.push_back({at, &self});
        };
    };
    h.Make();
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    h.RunUntil([&] { return !h.Pending.empty(); });
    // The frame is compared as a whole, so it also shows that pings carry no request id.
    EXPECT_EQ(RealtimeHarness::SentFrame(h.Sockets.Last(), 0), (json{{"op", "ping"}}));
    h.Clock.AdvanceSeconds(0.040);
    h.Pending.front().second->PushMessage(RealtimeHarness::Frame(json{{"type", "pong"}}));
    h.Frames(2);
    EXPECT_EQ(h.Client->PongCount(), 1);
    EXPECT_GE(h.Client->LatencyMs(), 40);
    // The lower bound is the delay the test added; the upper one leaves room for the frames until
    // the pong is handled.
    EXPECT_LE(h.Client->LatencyMs(), 80);
    EXPECT_EQ(h.Count("message:pong"), 0);
}

TEST(RealtimeClientTest, WithThePingIntervalAtZeroNoPingGoesOut) {
    RealtimeHarness h;
    RealtimeClientOptions options;
    options.AppPingIntervalSeconds = 0;
    h.Make(options);
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    // Many times the span in which a client with default settings would ping. The latency stays 0
    // because no pong has ever been measured.
    h.Clock.AdvanceSeconds(60);
    EXPECT_TRUE(h.Sockets.Last().Sent.empty());
    EXPECT_EQ(h.Client->LatencyMs(), 0);
}

// A record for SendRecordAsync. The JSON library finds the to_json function beside it through the
// argument's type, so both have to live in the same namespace.
struct ChatLine {
    std::string roomId;
    std::string message;
};
void to_json(json& out, const ChatLine& line) { out = json{{"op", "send"}, {"roomId", line.roomId}, {"message", line.message}}; }
// Its conversion throws, which lets the test reach the path where a record fails before a frame
// exists.
struct Unconvertible {};
void to_json(json&, const Unconvertible&) { throw std::runtime_error("cannot convert"); }

TEST(RealtimeClientTest, SendsStampARequestIdAndFailQuietlyWithoutAConnection) {
    RealtimeHarness h;
    h.Make();
    // Without a connection the send completes at once, unsent, and raises no event. It still
    // returns the id it would have used.
    auto offline = h.Client->SendAsync(json{{"op", "send"}});
    ASSERT_TRUE(offline.IsCompleted());
    EXPECT_FALSE(offline.Result().Sent);
    ASSERT_TRUE(offline.Result().ReqId.has_value());
    EXPECT_EQ(offline.Result().ReqId->size(), 32u);
    EXPECT_TRUE(h.Events.empty());

    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    auto stamped = h.Client->SendAsync(json{{"op", "send"}, {"roomId", "r1"}});
    // An id supplied by the caller is kept; one is made up only where it is missing.
    auto kept = h.Client->SendAsync(json{{"op", "send"}, {"reqId", "mine"}});
    auto record = h.Client->SendRecordAsync(ChatLine{"r2", "hi"});
    auto failed = h.Client->SendRecordAsync(Unconvertible{});
    h.Frames();
    ASSERT_TRUE(stamped.IsCompleted() && kept.IsCompleted() && record.IsCompleted() && failed.IsCompleted());
    EXPECT_TRUE(stamped.Result().Sent);
    const auto& peer = h.Sockets.Last();
    // Four sends but three frames: the record that could not be converted never reached the
    // transport.
    ASSERT_EQ(peer.Sent.size(), 3u);
    EXPECT_EQ(RealtimeHarness::SentFrame(peer, 0)["reqId"], *stamped.Result().ReqId);
    EXPECT_EQ(RealtimeHarness::SentFrame(peer, 1)["reqId"], "mine");
    EXPECT_EQ(kept.Result().ReqId, "mine");
    EXPECT_EQ(RealtimeHarness::SentFrame(peer, 2)["message"], "hi");
    EXPECT_FALSE(failed.Result().Sent);
    // No frame was built, so there was nothing to stamp. This differs from the offline send above,
    // which failed but has an id.
    EXPECT_FALSE(failed.Result().ReqId.has_value());
    EXPECT_EQ(h.Count("error:cannot convert"), 1);
    // The null is not thrown at the call itself; the exception is kept in the task and comes out
    // when the result is read.
    auto null = h.Client->SendAsync(nullptr);
    EXPECT_THROW(null.Result(), ArgumentNullError);
}

TEST(RealtimeClientTest, UndecodableAndTextFramesAreReportedAndTheConnectionStays) {
    RealtimeHarness h;
    h.Make();
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    // A prefix that announces zero bytes fails in the codec. The text frame after it is turned
    // away for its kind, although its content is valid JSON. Neither ends the connection.
    h.Sockets.Last().PushMessage({0, 0, 0, 0});
    h.Sockets.Last().PushMessage({'{', '}'}, true);
    h.Frames();
    EXPECT_EQ(h.Count("error:Invalid realtime frame header: uncompressed size 0."), 1);
    EXPECT_EQ(h.Count("error:Unexpected text frame from realtime gateway."), 1);
    EXPECT_TRUE(h.Client->IsConnected());
}

TEST(RealtimeClientTest, FramesGoToTheirChannelOrToTheClient) {
    RealtimeHarness h;
    h.Make();
    h.SaveSession("sess-1");
    // Registered but without a subscriber, to show that a channel takes its frames even when no
    // one listens.
    auto quiet = h.Client->Channel("quiet");
    auto room = h.Client->Channel("r1");
    EXPECT_EQ(h.Client->Channel("r1"), room);
    std::vector<std::string> roomSeen;
    Subscription listening = room->OnMessage.Subscribe([&](const RealtimeMessage& m) { roomSeen.push_back(*m.ReqId()); });
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    auto& peer = h.Sockets.Last();
    peer.PushMessage(RealtimeHarness::Frame(json{{"type", "message"}, {"roomId", "r1"}, {"reqId", "a"}}));
    peer.PushMessage(RealtimeHarness::Frame(json{{"type", "message"}, {"roomId", "quiet"}}));
    // No channel was opened for this room, so the frame falls through to the client, like the next
    // one, which names no room at all.
    peer.PushMessage(RealtimeHarness::Frame(json{{"type", "notice"}, {"roomId", "elsewhere"}}));
    peer.PushMessage(RealtimeHarness::Frame(json{{"type", "hello"}}));
    h.Frames();
    EXPECT_EQ(roomSeen, (std::vector<std::string>{"a"}));
    EXPECT_EQ(h.Count("message:message"), 0);  // the quiet channel takes its frame and drops it
    EXPECT_EQ(h.Count("message:notice"), 1);
    EXPECT_EQ(h.Count("message:hello"), 1);

    // Closing forgets the channel, so asking for the same room again makes a new object.
    room->Close();
    auto fresh = h.Client->Channel("r1");
    EXPECT_NE(fresh, room);
    // The removal goes by the object and not by the room's name. Otherwise a late call for the old
    // channel would drop the new one.
    h.Client->RemoveChannel(*room);  // a late removal of the old object
    EXPECT_EQ(h.Client->Channel("r1"), fresh);
    EXPECT_THROW(h.Client->Channel(""), ArgumentError);
}

TEST(RealtimeClientTest, ResumeFramesGoOutOnEveryOpenWithTheSameRequestId) {
    RealtimeHarness h;
    h.Make();
    h.SaveSession("sess-1");
    auto room = h.Client->Channel("r1");
    room->SetResumeFrame(json{{"op", "subscribe"}, {"roomId", "r1"}});
    auto closed = h.Client->Channel("r2");
    closed->SetResumeFrame(json{{"op", "subscribe"}, {"roomId", "r2"}});
    // A channel closed before the connect must not bring its subscription back, so only one frame
    // is expected on the open.
    closed->Close();
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected() && !h.Sockets.Last().Sent.empty(); });
    ASSERT_EQ(h.Sockets.Last().Sent.size(), 1u);
    const json first = RealtimeHarness::SentFrame(h.Sockets.Last(), 0);
    EXPECT_EQ(first["roomId"], "r1");
    h.Sockets.Last().PushClose(1001);
    h.RunUntil([&] { return h.Sockets.Connections.size() == 2 && !h.Sockets.Last().Sent.empty(); });
    // The comparison takes in the request id, so the frame is repeated as it was and not stamped
    // anew.
    EXPECT_EQ(RealtimeHarness::SentFrame(h.Sockets.Last(), 0), first);
}

TEST(RealtimeClientTest, AResumeFrameReplacedDuringTheResendIsSkippedThatTime) {
    RealtimeHarness h;
    // With sends held back, the resend stays on the first channel's frame, which leaves time to
    // change the second one.
    h.Sockets.OnConnection = [](ScriptedConnection& peer) { peer.HoldSends = true; };
    h.Make();
    h.SaveSession("sess-1");
    auto a = h.Client->Channel("a");
    auto b = h.Client->Channel("b");
    a->SetResumeFrame(json{{"op", "subscribe"}, {"roomId", "a"}});
    b->SetResumeFrame(json{{"op", "subscribe"}, {"roomId", "b"}});
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    // The resend has already begun with the old frame for this channel. Once sends go through
    // again, neither the old nor the new version goes out on this connection.
    b->SetResumeFrame(json{{"op", "subscribe"}, {"roomId", "b2"}});
    h.Sockets.Last().HoldSends = false;
    h.Frames();
    ASSERT_EQ(h.Sockets.Last().Sent.size(), 1u);
    EXPECT_EQ(RealtimeHarness::SentFrame(h.Sockets.Last(), 0)["roomId"], "a");
}

TEST(RealtimeClientTest, SessionChangesCloseRestartOrLeaveTheClientAlone) {
    RealtimeHarness h;
    h.Make();
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    // Saving the same id again must not cost the connection, so the count still stands at one
    // after ten frames.
    h.SaveSession("sess-1");
    h.Frames(10);
    EXPECT_EQ(h.Sockets.Connections.size(), 1u);
    h.SaveSession("sess-2");
    h.RunUntil([&] { return h.Sockets.Connections.size() == 2 && h.Client->IsConnected(); });
    EXPECT_EQ(h.Sockets.Last().Headers.front().Value, "sess-2");
    // The old connection is closed properly with 1000 before the client goes on with the new id.
    EXPECT_EQ(h.Sockets.Connections.front()->CloseFrames, (std::vector<int32_t>{1000}));
    // A cleared session ends the connection for good. It is a deliberate sign-out, so no
    // authentication loss is reported.
    h.Config->SessionStore->Clear();
    h.RunUntil([&] { return !h.Client->IsConnected(); });
    h.Frames(120);
    EXPECT_EQ(h.Sockets.Connections.size(), 2u);
    EXPECT_EQ(h.Count("authlost"), 0);
}

TEST(RealtimeClientTest, ARestartAskedForWhileACloseRunsIsIgnored) {
    RealtimeHarness h;
    // The peer never replies to a close frame, which keeps the close running long enough to save a
    // session in the middle of it.
    h.Sockets.OnConnection = [](ScriptedConnection& peer) { peer.AnswerClose = false; };
    h.Make();
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return h.Client->IsConnected(); });
    const double started = h.Now();
    auto closing = h.Client->CloseAsync();
    // Two frames get the close under way before the session changes.
    h.Frames(2);
    h.SaveSession("sess-2");
    h.RunUntil([&] { return closing.IsCompleted(); });
    // The gateway never answered the close: the transport is cancelled after the grace.
    EXPECT_NEAR(h.Now() - started, 3.0, 0.2);
    // The session saved during the close is not picked up afterwards either; the client stays
    // closed.
    h.Frames(120);
    EXPECT_EQ(h.Sockets.Connections.size(), 1u);
}

TEST(RealtimeClientTest, DisposeDuringTheHandshakeCancelsItAndNothingRestartsLater) {
    RealtimeHarness h;
    // A status of 0 leaves the handshake unanswered, so Dispose meets a connection that is neither
    // open nor refused.
    h.Sockets.OnConnection = [](ScriptedConnection& peer) { peer.Handshake = [](auto&) { return 0; }; };
    h.Make();
    h.SaveSession("sess-1");
    auto run = h.Client->ConnectAsync();
    h.RunUntil([&] { return !h.Sockets.Connections.empty(); });
    h.Client->Dispose();
    h.Frames();
    EXPECT_TRUE(h.Sockets.Last().Aborted);
    EXPECT_TRUE(run.IsCompleted());
    // After Dispose a new session must have no effect, unlike after a run that merely ended.
    h.SaveSession("sess-2");
    h.Frames(120);
    EXPECT_EQ(h.Sockets.Connections.size(), 1u);
    EXPECT_EQ(h.Count("connected"), 0);
}

TEST(RealtimeClientTest, TheSessionIdNeverReachesTheLogs) {
    // Set up before logging is turned on, so nothing the client writes can escape the check.
    log::LogCapture logs;
    NetLogger::SetLogEnabled(true);
    {
        // The inner scope destroys the harness while logging is still on, so lines written during
        // its teardown are searched as well.
        RealtimeHarness h;
        int attempts = 0;
        h.Sockets.OnConnection = [&](ScriptedConnection& peer) {
            // The first handshake is refused and the second opens, so the log covers a failure and
            // a success with the same id.
            if (++attempts == 1) peer.Handshake = [](auto&) { return 401; };
        };
        h.Make();
        // A throwing handler is sure to be logged. Without such a line the two checks for the id
        // would also pass on an empty log.
        Subscription thrower = h.Client->OnConnected.Subscribe([] { throw std::runtime_error("handler failed"); });
        h.SaveSession("0f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a");
        auto run = h.Client->ConnectAsync();
        h.RunUntil([&] { return h.Client->IsConnected(); });
        // An undecodable frame and a close for lost authentication add two more paths that may
        // log.
        h.Sockets.Last().PushMessage({1, 2, 3});
        h.Sockets.Last().PushClose(1008);
        h.Frames(5);
    }
    NetLogger::SetLogEnabled(false);
    EXPECT_TRUE(logs.Contains("handler failed"));  // the log was on and written to
    EXPECT_FALSE(logs.Contains("0f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a"));
    // The first group alone is searched for too, so a shortened id in the log would also be found.
    EXPECT_FALSE(logs.Contains("0f8e7d6c"));
}

}  // namespace
}  // namespace cb::net
