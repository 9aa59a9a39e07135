// The realtime gateway "/ws" without its transport: handshakes, frames, rooms and closes, over
// the core's own sessions.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BackendCaller.h"
#include "BackendGateway.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "support/Corpus.h"

namespace cb::backend::testing {
namespace {

using nlohmann::json;

// Keeps what the gateway sends, already decoded, so tests can compare fields by name. Both lists
// are in order of arrival; the parse throws on a payload that is not JSON, which fails the test.
struct Peer final : IGatewayPeer {
    std::vector<json> Frames;
    std::vector<int32_t> Closes;
    void SendBinary(std::vector<uint8_t> message) override {
        Frames.push_back(json::parse(core::LZ4SizePrefixedBlock::DecompressToUtf8String(message)));
    }
    void Close(int32_t code) override { Closes.push_back(code); }
};

// Builds the wire form of a client's frame: its JSON text in a size-prefixed LZ4 block, the
// reverse of what Peer::SendBinary undoes.
std::vector<uint8_t> Frame(const json& frame) { return core::LZ4SizePrefixedBlock::CompressFromUtf8String(frame.dump()); }

class GatewayTest : public ::testing::Test {
protected:
    // The order matters: the store is opened on a file in dir, the core is built over the store,
    // content and clock, and the caller over the core. The members are declared in that order too,
    // so they are destroyed the other way round: caller and core go before the store, and dir goes
    // last.
    GatewayTest() {
        store = BackendStore::Open(dir.Path() / "backend.db");
        BackendOptions options;
        options.TestControl = true;
        core = std::make_unique<BackendCore>(*store, content, clock, options);
        caller = std::make_unique<BackendCaller>(*core, content, clock);
    }
    BackendGateway& Gateway() { return core->Gateway(); }
    // Logs in and opens a connection on the new session. The caller keeps just the latest login,
    // so a test that needs a player's id copies caller->PlayerId before the next Connect. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    int64_t Connect(Peer& peer, const std::string& authId) {
        EXPECT_EQ(caller->Login(authId).Status, 200);
        const GatewayHandshake answer = Gateway().Open(caller->SessionId, peer);
        EXPECT_EQ(answer.Status, 101) << answer.Body;
        return answer.ConnectionId;
    }

    testsupport::TempDir dir;
    BackendContent content = RuleContent();
    ManualBackendClock clock{1'767'225'600'000};
    std::unique_ptr<BackendStore> store;
    std::unique_ptr<BackendCore> core;
    std::unique_ptr<BackendCaller> caller;
};

TEST_F(GatewayTest, HandshakesWithoutACurrentSessionAreRefusedWithTheEnvelope) {
    Peer peer;
    const struct {
        std::string SessionId;
        std::string ErrorType;
    } cases[] = {{"", "SESSION_ID_MISSING"}, {"00112233445566778899aabbccddeeff", "SESSION_INVALID"}};
    for (const auto& c : cases) {
        const GatewayHandshake answer = Gateway().Open(c.SessionId, peer);
        EXPECT_EQ(answer.Status, 401);
        EXPECT_EQ(json::parse(answer.Body)["errorInfo"]["errorType"], c.ErrorType);
    }
    ASSERT_EQ(caller->Login("device-1").Status, 200);
    // Copied because the second login overwrites caller->SessionId. That login is by the same
    // device and replaces the session, so the old id is refused with a type of its own, not as an
    // unknown one.
    const std::string first = caller->SessionId;
    ASSERT_EQ(caller->Login("device-1").Status, 200);
    const GatewayHandshake replaced = Gateway().Open(first, peer);
    EXPECT_EQ(replaced.Status, 401);
    EXPECT_EQ(json::parse(replaced.Body)["errorInfo"]["errorType"], "SESSION_SUPERSEDED");
    // None of the three refused handshakes left a connection behind.
    EXPECT_EQ(Gateway().ConnectionCount(), 0u);
}

TEST_F(GatewayTest, FramesAreAnsweredOrRefusedWithAnErrorFrame) {
    Peer peer;
    const int64_t id = Connect(peer, "device-1");
    Gateway().OnBinary(id, Frame({{"op", "ping"}, {"reqId", "p1"}}));
    ASSERT_EQ(peer.Frames.size(), 1u);
    EXPECT_EQ(peer.Frames[0]["type"], "pong");
    EXPECT_EQ(peer.Frames[0]["reqId"], "p1");

    // One byte short: the block no longer holds all the data its compressor wrote.
    std::vector<uint8_t> cut = Frame({{"op", "ping"}});
    cut.pop_back();
    const struct {
        const char* Name;
        std::vector<uint8_t> Message;
        std::string Code;
    } cases[] = {
        {"empty", {}, "INVALID_FRAME"},
        {"prefix over the limit", {0x00, 0x08, 0x00, 0x01, 0x10, 'a'}, "INVALID_FRAME"},
        {"cut block", cut, "INVALID_FRAME"},
        {"array", Frame(json::array({1})), "INVALID_FRAME"},
        {"no room", Frame({{"op", "subscribe"}, {"scope", "room"}}), "ROOM_REQUIRED"},
        {"unknown scope", Frame({{"op", "send"}, {"scope", "guild"}, {"roomId", "r"}}), "ROOM_REQUIRED"},
        {"not subscribed", Frame({{"op", "send"}, {"scope", "room"}, {"roomId", "r"}, {"message", "m"}}), "NOT_SUBSCRIBED"},
        {"unknown op", Frame({{"op", "dance"}}), "UNKNOWN_OP"},
    };
    // All eight cases use one connection, so each also shows that the refusal before it left the
    // connection usable. Clearing the frames first makes the size check mean exactly one answer
    // per case, and the ASSERT guards the index below it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        peer.Frames.clear();
        Gateway().OnBinary(id, c.Message);
        ASSERT_EQ(peer.Frames.size(), 1u);
        EXPECT_EQ(peer.Frames[0]["type"], "error");
        EXPECT_EQ(peer.Frames[0]["code"], c.Code);
    }
    EXPECT_TRUE(peer.Closes.empty());
}

TEST_F(GatewayTest, RoomsByScopeCarryMessagesToTheirSubscribersOnly) {
    Peer ann, bob, cat;
    const int64_t a = Connect(ann, "device-a");
    const std::string annId = caller->PlayerId;
    const int64_t b = Connect(bob, "device-b");
    const std::string bobId = caller->PlayerId;
    const int64_t c = Connect(cat, "device-c");
    // A direct room is the same for both ends; a team room is its group.
    Gateway().OnBinary(a, Frame({{"op", "subscribe"}, {"scope", "direct"}, {"targetPlayerId", bobId}}));
    Gateway().OnBinary(b, Frame({{"op", "subscribe"}, {"scope", "direct"}, {"targetPlayerId", annId}}));
    Gateway().OnBinary(c, Frame({{"op", "subscribe"}, {"scope", "team"}, {"groupId", "g1"}}));
    // Each end named the other as target, yet both were given one room id, so the id does not
    // depend on who subscribes first or from which side.
    ASSERT_EQ(ann.Frames.back()["roomId"], bob.Frames.back()["roomId"]);
    EXPECT_EQ(cat.Frames.back()["roomId"], "team:g1");
    Gateway().OnBinary(b, Frame({{"op", "send"}, {"scope", "direct"}, {"targetPlayerId", annId}, {"message", "hi"}, {"metadata", "AQID"}}));
    EXPECT_EQ(ann.Frames.back()["message"], "hi");
    EXPECT_EQ(ann.Frames.back()["senderPlayerId"], bobId);
    EXPECT_EQ(ann.Frames.back()["metadata"], "AQID");
    // The one frame is the answer to cat's own subscribe; nothing of the direct room was added to
    // it.
    EXPECT_EQ(cat.Frames.size(), 1u);
    // An empty text is refused to its sender. This error stays ann's last frame, which the check
    // after the close relies on.
    Gateway().OnBinary(a, Frame({{"op", "send"}, {"scope", "direct"}, {"targetPlayerId", bobId}, {"message", ""}}));
    EXPECT_EQ(ann.Frames.back()["code"], "VALIDATION_FAILED");
    // A connection that ended leaves its rooms.
    Gateway().OnClosed(a);
    // Bob is still subscribed, so the room goes on with one member and he gets his own message
    // back, while ann's last frame is still the earlier refusal.
    Gateway().OnBinary(b, Frame({{"op", "send"}, {"scope", "direct"}, {"targetPlayerId", annId}, {"message", "gone?"}}));
    EXPECT_NE(ann.Frames.back()["message"], "gone?");
    EXPECT_EQ(bob.Frames.back()["message"], "gone?");
}

TEST_F(GatewayTest, TextTooBigAndExpiredSessionsCloseWithTheirCodes) {
    Peer text, big, late;
    const int64_t t = Connect(text, "device-t");
    const int64_t g = Connect(big, "device-g");
    Connect(late, "device-l");
    Gateway().OnText(t);
    // One byte over the limit is enough to be closed with 1009, the WebSocket code for a message
    // too big; 1003 is the one for a kind of data not accepted.
    Gateway().OnBinary(g, std::vector<uint8_t>(BackendGateway::MaxWireBytes + 1, 0));
    EXPECT_EQ(text.Closes, (std::vector<int32_t>{1003}));
    EXPECT_EQ(big.Closes, (std::vector<int32_t>{1009}));
    // 25 hours are 90,000,000 ms, past the life of the session. The two closes above are checked
    // before this step, so expiry cannot be their cause.
    clock.Advance(25LL * 3600 * 1000);
    Gateway().CheckSessions();
    EXPECT_EQ(late.Closes, (std::vector<int32_t>{1008}));
    // All three are gone from the count although the test never called OnClosed: a close by the
    // gateway itself also removes the connection.
    EXPECT_EQ(Gateway().ConnectionCount(), 0u);
    // A closed connection's later frames are ignored.
    Gateway().OnBinary(t, Frame({{"op", "ping"}}));
    EXPECT_TRUE(text.Frames.empty());
}

TEST_F(GatewayTest, TheTestControlValidatesItsArguments) {
    // The close codes show the range: 4500 is in the span left to applications, 1005 is reserved
    // and may not be sent in a close frame, and 99999 does not fit the frame's two bytes. No
    // connection is open here, and a valid close is still answered 200.
    const struct {
        const char* Path;
        json Body;
        int Status;
    } cases[] = {
        {"/_test/ws/refuse", {{"count", 1}, {"status", 503}}, 200},
        {"/_test/ws/refuse", {{"status", 200}}, 400},
        {"/_test/ws/refuse", {{"count", "x"}}, 400},
        {"/_test/ws/close", {{"code", 4500}}, 200},
        {"/_test/ws/close", {{"code", 1005}}, 400},
        {"/_test/ws/close", {{"code", 99999}}, 400},
        {"/_test/ws/status", json::object(), 200},
        {"/_test/ws/nothing", json::object(), 404},
    };
    // The rows run in order on one gateway. Just the first arms a refusal, for one handshake; if a
    // row answered 400 armed another, the 503 and 101 expected below would change.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Path) + " " + c.Body.dump());
        EXPECT_EQ(Gateway().HandleControl(c.Path, c.Body).Status, c.Status);
    }
    // The refusal armed first refuses one handshake with its status, then they pass again.
    Peer peer;
    ASSERT_EQ(caller->Login("device-1").Status, 200);
    EXPECT_EQ(Gateway().Open(caller->SessionId, peer).Status, 503);
    EXPECT_EQ(Gateway().Open(caller->SessionId, peer).Status, 101);
}

// An eavesdropper names another pair's direct room (or a team or the global room) through scope
// "room": refused, and nothing of that room reaches it.
TEST_F(GatewayTest, ScopeRoomCannotReachADirectTeamOrGlobalRoom) {
    Peer ann, bob, eve;
    const int64_t a = Connect(ann, "device-a");
    const std::string annId = caller->PlayerId;
    const int64_t b = Connect(bob, "device-b");
    const std::string bobId = caller->PlayerId;
    const int64_t e = Connect(eve, "device-e");
    Gateway().OnBinary(a, Frame({{"op", "subscribe"}, {"scope", "direct"}, {"targetPlayerId", bobId}}));
    Gateway().OnBinary(b, Frame({{"op", "subscribe"}, {"scope", "direct"}, {"targetPlayerId", annId}}));
    // The id is taken from the gateway's own answer, so eve tries the real room of the pair, not a
    // guess at its name.
    const std::string direct = ann.Frames.back()["roomId"].get<std::string>();
    ASSERT_EQ(direct.rfind("direct:", 0), 0u);
    for (const std::string& room : {direct, std::string("team:g1"), std::string("global")}) {
        SCOPED_TRACE(room);
        // Eve is subscribed to none of these rooms, yet her send gets ROOM_FORBIDDEN and not
        // NOT_SUBSCRIBED: the room's name is judged before the subscription.
        for (const char* op : {"subscribe", "send"}) {
            eve.Frames.clear();
            Gateway().OnBinary(e, Frame({{"op", op}, {"scope", "room"}, {"roomId", room}, {"message", "listening"}}));
            ASSERT_EQ(eve.Frames.size(), 1u);
            EXPECT_EQ(eve.Frames[0]["code"], "ROOM_FORBIDDEN");
        }
        eve.Frames.clear();
        Gateway().OnBinary(e, Frame({{"op", "subscribe"}, {"roomId", room}}));  // no scope: a room by its id
        EXPECT_EQ(eve.Frames.back()["code"], "ROOM_FORBIDDEN");
    }
    // A direct scope is made of the sender's own id: naming a pair it is not in reaches a room
    // of its own, never theirs.
    Gateway().OnBinary(e, Frame({{"op", "subscribe"}, {"scope", "direct"}, {"targetPlayerId", bobId}}));
    EXPECT_NE(eve.Frames.back()["roomId"], direct);
    // Drops the answer to her own subscribe, so any frame found after the next send would be a
    // leak. Bob's copy proves that the message was in fact delivered.
    eve.Frames.clear();
    Gateway().OnBinary(a, Frame({{"op", "send"}, {"scope", "direct"}, {"targetPlayerId", bobId}, {"message", "secret"}}));
    EXPECT_EQ(bob.Frames.back()["message"], "secret");
    EXPECT_TRUE(eve.Frames.empty());
    // Ordinary rooms still work by scope "room".
    Gateway().OnBinary(e, Frame({{"op", "subscribe"}, {"scope", "room"}, {"roomId", "lobby"}}));
    EXPECT_EQ(eve.Frames.back()["type"], "subscribed");
}

// Built without the fixture, whose constructor fixes the options before a test body runs.
TEST(GatewayLimits, ConnectionsAreCappedPerSessionAndInAll) {
    testsupport::TempDir dir;
    auto store = BackendStore::Open(dir.Path() / "backend.db");
    const BackendContent content = RuleContent();
    ManualBackendClock clock{1'767'225'600'000};
    BackendOptions options;
    options.RealtimePerSession = 2;
    options.RealtimeTotal = 3;
    BackendCore core(*store, content, clock, options);
    BackendCaller first(core, content, clock);
    BackendCaller second(core, content, clock);
    ASSERT_EQ(first.Login("device-1").Status, 200);
    ASSERT_EQ(second.Login("device-2").Status, 200);
    // One peer serves every handshake, as the caps count connections by session and in total.
    Peer peer;
    EXPECT_EQ(core.Gateway().Open(first.SessionId, peer).Status, 101);
    EXPECT_EQ(core.Gateway().Open(first.SessionId, peer).Status, 101);
    // Two connections are open and the total allows three, so this refusal can come from the
    // session's cap alone.
    const GatewayHandshake third = core.Gateway().Open(first.SessionId, peer);
    EXPECT_EQ(third.Status, 429);
    EXPECT_EQ(json::parse(third.Body)["errorInfo"]["errorType"], "TOO_MANY_CONNECTIONS");
    const GatewayHandshake other = core.Gateway().Open(second.SessionId, peer);
    EXPECT_EQ(other.Status, 101);
    // Here the second session holds one of its two places, but the total is at three of three: the
    // other cap answers, with a different status and type.
    const GatewayHandshake full = core.Gateway().Open(second.SessionId, peer);
    EXPECT_EQ(full.Status, 503);
    EXPECT_EQ(json::parse(full.Body)["errorInfo"]["errorType"], "SERVER_BUSY");
    EXPECT_EQ(core.Gateway().ConnectionCount(), 3u);
    // A connection that ends frees its place.
    core.Gateway().OnClosed(other.ConnectionId);
    // After the close the total is back to two, so the same session that was just refused gets in.
    EXPECT_EQ(core.Gateway().Open(second.SessionId, peer).Status, 101);
}

}  // namespace
}  // namespace cb::backend::testing
