#pragma once
// The realtime gateway "/ws" without its transport. A connection opens with the session id of
// its handshake header "x-session-id" (refused with 401 and the error envelope's text when the
// session is missing, unknown, expired or replaced, or its account is not active); then every
// binary message is one frame [u32 big-endian length][LZ4 block] of one JSON object up to
// 524,288 bytes: {"op":"ping"} is answered {"type":"pong"}, "subscribe", "send" and
// "chat.unsubscribe" manage and use rooms, and a message sent to a room goes to each of its
// subscribers as its outbound frame. A text message closes the connection with 1003; a message
// above the wire limit with 1009; a session replaced by a later login or expired closes with
// 1008 at the next check. Scope "room" names a room of its own kind only: the keys of direct
// and team rooms ("direct:...", "team:...", "global") are reached through their own scopes, and
// a direct room is made of the player's own id, so no one joins another pair's room. The test control refuses handshakes and closes connections with a
// given code.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "BackendRoutes.h"

namespace cb::backend {

// What the gateway asks of one connection's transport.
class IGatewayPeer {
public:
    virtual ~IGatewayPeer() = default;
    virtual void SendBinary(std::vector<uint8_t> message) = 0;
    // Sends the close frame with the code; the transport then ends the connection.
    virtual void Close(int32_t code) = 0;
};

struct GatewayHandshake {
    int Status = 101;  // 101 accepts; anything else refuses with Body
    std::string Body;
    int64_t ConnectionId = 0;
};

class BackendGateway {
public:
    static constexpr int32_t MaxFrameBytes = 524'288;
    static constexpr int32_t MaxWireBytes = 526'364;

    // At most `perSession` open connections per session (more: 429 TOO_MANY_CONNECTIONS) and
    // `total` in all (more: 503 SERVER_BUSY), so no client holds the gateway's memory or time.
    struct Limits {
        std::size_t PerSession = 8;
        std::size_t Total = 1024;
    };

    BackendGateway(BackendStore& store, std::function<int64_t()> nowMs, Limits limits)
        : store_(store), nowMs_(std::move(nowMs)), limits_(limits) {}

    GatewayHandshake Open(const std::string& sessionId, IGatewayPeer& peer);
    void OnBinary(int64_t connectionId, std::span<const uint8_t> message);
    void OnText(int64_t connectionId);
    // The connection has ended (its peer is not used again).
    void OnClosed(int64_t connectionId);
    // Closes with 1008 every connection whose session is no longer current.
    void CheckSessions();

    // Test control: refuse the next `count` handshakes (a negative count: every one until reset)
    // with this status; close every open connection with the code (the number closed).
    void RefuseHandshakes(int32_t count, int32_t status);
    int32_t CloseAll(int32_t code);
    std::size_t ConnectionCount() const { return connections_.size(); }

    // The "/_test/ws/..." routes of the test control.
    RouteResult HandleControl(const std::string& path, const Json& body);

private:
    struct Connection {
        IGatewayPeer* Peer = nullptr;
        std::string SessionId;
        std::string PlayerId;
        std::set<std::string> Rooms;
    };

    void Reply(Connection& connection, const Json& frame);
    void ReplyError(Connection& connection, const std::string& code, const std::string& detail, const Json& request);
    void Close(int64_t connectionId, int32_t code);
    // The room key of a subscribe or send frame, or empty when the frame names none.
    static std::string RoomOf(const Json& frame, const std::string& playerId);
    // A key that only the direct, team and global scopes may name.
    static bool IsReservedRoom(const std::string& roomId);

    BackendStore& store_;
    std::function<int64_t()> nowMs_;
    Limits limits_;
    std::map<int64_t, Connection> connections_;
    std::map<std::string, std::set<int64_t>> rooms_;
    int64_t nextConnectionId_ = 1;
    int64_t nextMessageId_ = 1;
    int32_t refuseCount_ = 0;
    int32_t refuseStatus_ = 401;
};

}  // namespace cb::backend
