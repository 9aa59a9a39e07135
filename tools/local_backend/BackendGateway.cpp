/*
 * Keeps the open realtime connections and passes chat messages between those in the same room,
 * without knowing the transport behind each peer. Open admits a connection after the session,
 * account and limit checks; OnBinary then unpacks each LZ4 frame and carries out its operation.
 * Membership is held twice, as the rooms of each connection and the connections of each room, and
 * both sides must change together. Connections leave through OnClosed, either directly or by way
 * of Close. CheckSessions and HandleControl close connections from outside the message flow.
 */
#include "BackendGateway.h"

#include <algorithm>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/base/Log.h"

namespace cb::backend {

namespace {

std::string LowerText(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Handshake refusals use the same envelope shape as the HTTP answers, with the path fixed to
// "/ws".
std::string Refusal(const RouteResult& refused, int64_t nowMs) {
    const Json envelope{{"responseStatus", Json{{"code", refused.Status}, {"message", refused.Message}, {"timestamp", nowMs / 1000}}},
                        {"errorInfo", Json{{"path", "/ws"},
                                           {"errorType", refused.ErrorType},
                                           {"numericCode", nullptr},
                                           {"exception", refused.Message}}}};
    return envelope.dump();
}

// A missing member and one of another type both come back empty, so callers treat a wrong type as
// absent. The frame must be an object or null.
std::string StringMember(const Json& frame, const char* name) {
    const auto it = frame.find(name);
    return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Keeps the peer as a bare pointer, so it must stay alive until OnClosed or Close has removed the
// connection. Refused handshakes register nothing.
GatewayHandshake BackendGateway::Open(const std::string& sessionId, IGatewayPeer& peer) {
    const int64_t nowMs = nowMs_();
    GatewayHandshake answer;
    // Zero lets handshakes through, a positive count runs down by one per refusal, and a negative
    // one refuses until it is set again. A count of 2 refuses two handshakes and lets the third go
    // on to the normal checks.
    if (refuseCount_ != 0) {
        if (refuseCount_ > 0) --refuseCount_;
        answer.Status = refuseStatus_;
        answer.Body = Refusal(RouteResult::Fail(refuseStatus_, "HANDSHAKE_REFUSED", "The test control refuses handshakes."), nowMs);
        return answer;
    }
    std::optional<RouteResult> refused;
    Json account;
    if (sessionId.empty()) {
        refused = RouteResult::Fail(401, "SESSION_ID_MISSING", "The session id is missing.");
    } else {
        const Json session = LoadJson(store_, SessionKey(sessionId));
        refused = SessionFailure(session, nowMs);
        if (!refused) {
            account = LoadJson(store_, AccountKey(session["uid"].get<int64_t>()));
            refused = AccountFailure(account);
        }
    }
    if (!refused) {
        const std::string lower = LowerText(sessionId);
        // Compares lower-case ids, the form stored below, so the same session written in another
        // case counts towards the same limit. With a limit of 8, the eighth connection opens and
        // the ninth gets 429.
        const auto sameSession = std::count_if(connections_.begin(), connections_.end(),
                                               [&](const auto& entry) { return entry.second.SessionId == lower; });
        if (static_cast<std::size_t>(sameSession) >= limits_.PerSession) {
            refused = RouteResult::Fail(429, "TOO_MANY_CONNECTIONS", "The session has the most realtime connections allowed open.");
        } else if (connections_.size() >= limits_.Total) {
            refused = RouteResult::Fail(503, "SERVER_BUSY", "The server has the most realtime connections allowed open.");
        }
    }
    if (refused) {
        answer.Status = refused->Status;
        answer.Body = Refusal(*refused, nowMs);
        return answer;
    }
    answer.ConnectionId = nextConnectionId_++;
    Connection connection;
    connection.Peer = &peer;
    connection.SessionId = LowerText(sessionId);
    connection.PlayerId = account.value("playerId", std::string());
    connections_.emplace(answer.ConnectionId, std::move(connection));
    return answer;
}

// An empty compression result is dropped without notice; the peer gets no frame.
void BackendGateway::Reply(Connection& connection, const Json& frame) {
    std::vector<uint8_t> wire = core::LZ4SizePrefixedBlock::CompressFromUtf8String(frame.dump());
    if (!wire.empty()) connection.Peer->SendBinary(std::move(wire));
}

// Echoes reqId and roomId so the client can match the error to its request. Callers pass null when
// no frame could be parsed, and then both are left out.
void BackendGateway::ReplyError(Connection& connection, const std::string& code, const std::string& detail,
                                const Json& request) {
    Json frame{{"type", "error"}, {"code", code}, {"detail", detail}};
    const std::string reqId = request.is_object() ? StringMember(request, "reqId") : std::string();
    const std::string roomId = request.is_object() ? StringMember(request, "roomId") : std::string();
    if (!reqId.empty()) frame["reqId"] = reqId;
    if (!roomId.empty()) frame["roomId"] = roomId;
    Reply(connection, frame);
}

// An empty result means the frame names no usable room, which also covers an unknown scope;
// OnBinary answers that with ROOM_REQUIRED.
std::string BackendGateway::RoomOf(const Json& frame, const std::string& playerId) {
    const std::string scope = StringMember(frame, "scope");
    if (scope == "global") return "global";
    if (scope == "team") {
        const std::string group = StringMember(frame, "groupId");
        return group.empty() ? std::string() : "team:" + group;
    }
    if (scope == "direct") {
        const std::string other = StringMember(frame, "targetPlayerId");
        if (other.empty()) return {};
        // Sorting the two ids gives both players the same room: P9 writing to P2 and P2 writing to
        // P9 both get "direct:P2:P9".
        return "direct:" + std::min(playerId, other) + ":" + std::max(playerId, other);
    }
    // "room", and a frame without a scope that names its room.
    if (scope.empty() || scope == "room") return StringMember(frame, "roomId");
    return {};
}

bool BackendGateway::IsReservedRoom(const std::string& roomId) {
    return roomId == "global" || roomId.rfind("direct:", 0) == 0 || roomId.rfind("team:", 0) == 0;
}

// Checks run from cheap to costly: wire size, claimed size, decompression, JSON. An oversized
// message closes the connection, while a malformed one gets an error and leaves it open.
void BackendGateway::OnBinary(int64_t connectionId, std::span<const uint8_t> message) {
    const auto found = connections_.find(connectionId);
    if (found == connections_.end()) return;
    Connection& connection = found->second;
    if (message.size() > static_cast<std::size_t>(MaxWireBytes)) return Close(connectionId, 1009);
    // The prefix is the sender's claim about the unpacked size. It is checked before
    // decompressing, so a small frame cannot demand a huge buffer.
    const int32_t size = core::LZ4SizePrefixedBlock::GetDecompressedSize(message);
    if (size < 1 || size > MaxFrameBytes) return ReplyError(connection, "INVALID_FRAME", "The frame's length prefix is out of range.", nullptr);
    const std::string text = core::LZ4SizePrefixedBlock::DecompressToUtf8String(message);
    if (text.empty()) return ReplyError(connection, "INVALID_FRAME", "The frame does not decompress.", nullptr);
    const Json frame = Json::parse(text, nullptr, false);
    if (frame.is_discarded() || !frame.is_object()) {
        return ReplyError(connection, "INVALID_FRAME", "The frame is not a JSON object.", nullptr);
    }
    const std::string op = StringMember(frame, "op");
    const std::string reqId = StringMember(frame, "reqId");
    auto withReqId = [&reqId](Json reply) {
        if (!reqId.empty()) reply["reqId"] = reqId;
        return reply;
    };
    if (op == "ping") {
        Reply(connection, withReqId(Json{{"type", "pong"}, {"timestamp", nowMs_()}}));
        return;
    }
    if (op == "subscribe" || op == "chat.unsubscribe" || op == "send") {
        const std::string room = RoomOf(frame, connection.PlayerId);
        if (room.empty()) return ReplyError(connection, "ROOM_REQUIRED", "The frame names no room.", frame);
        const std::string scope = StringMember(frame, "scope");
        // Without this, roomId "direct:P2:P9" under scope room would let a third player into that
        // conversation. Scope direct always includes the connection's own player id, so it cannot
        // name a room between two others.
        if ((scope.empty() || scope == "room") && IsReservedRoom(room)) {
            return ReplyError(connection, "ROOM_FORBIDDEN", "Scope room names no direct, team or global room.", frame);
        }
        if (op == "subscribe") {
            // Both sides are updated before the reply is sent. They are sets, so subscribing twice
            // changes nothing and is acknowledged again.
            connection.Rooms.insert(room);
            rooms_[room].insert(connectionId);
            Reply(connection, withReqId(Json{{"type", "subscribed"}, {"roomId", room}}));
            return;
        }
        // Leaving a room the connection never joined is acknowledged as well. The room's entry
        // goes with its last subscriber, so rooms_ keeps no empty sets.
        if (op == "chat.unsubscribe") {
            connection.Rooms.erase(room);
            if (auto it = rooms_.find(room); it != rooms_.end()) {
                it->second.erase(connectionId);
                if (it->second.empty()) rooms_.erase(it);
            }
            Reply(connection, withReqId(Json{{"type", "unsubscribed"}, {"roomId", room}}));
            return;
        }
        // Membership also guarantees that the room has an entry in rooms_ for the delivery below,
        // and that the sender gets its own message back.
        if (!connection.Rooms.contains(room)) return ReplyError(connection, "NOT_SUBSCRIBED", "Subscribe to the room first.", frame);
        const auto text = frame.find("message");
        if (text == frame.end() || !text->is_string() || text->get<std::string>().empty()) {
            return ReplyError(connection, "VALIDATION_FAILED", "The message is empty.", frame);
        }
        Json outbound{{"type", "message"},
                      {"roomId", room},
                      {"id", "M" + std::to_string(nextMessageId_++)},
                      {"senderPlayerId", connection.PlayerId},
                      {"senderType", "PLAYER"},
                      {"message", *text},
                      {"timestamp", nowMs_()}};
        // Metadata is optional; a value that is not a string is left out and the message still
        // goes through.
        if (const auto metadata = frame.find("metadata"); metadata != frame.end() && metadata->is_string()) {
            outbound["metadata"] = *metadata;
        }
        if (!reqId.empty()) outbound["reqId"] = reqId;
        // Copied first: a subscriber's peer may close (and leave the room) while it is served.
        const std::set<int64_t> subscribers = rooms_[room];
        for (const int64_t subscriber : subscribers) {
            // Looked up again for each subscriber, because serving an earlier one may have closed
            // this connection.
            if (auto it = connections_.find(subscriber); it != connections_.end()) Reply(it->second, outbound);
        }
        return;
    }
    ReplyError(connection, "UNKNOWN_OP", "Unknown operation: " + op, frame);
}

// The protocol is binary only; 1003 is the WebSocket code for a data type the endpoint does not
// accept.
void BackendGateway::OnText(int64_t connectionId) { Close(connectionId, 1003); }

// Only tidies the gateway's own state and does not call the peer. An unknown id is ignored, so a
// second report of the same closing does no harm.
void BackendGateway::OnClosed(int64_t connectionId) {
    const auto found = connections_.find(connectionId);
    if (found == connections_.end()) return;
    for (const std::string& room : found->second.Rooms) {
        if (auto it = rooms_.find(room); it != rooms_.end()) {
            it->second.erase(connectionId);
            if (it->second.empty()) rooms_.erase(it);
        }
    }
    connections_.erase(found);
}

void BackendGateway::Close(int64_t connectionId, int32_t code) {
    const auto found = connections_.find(connectionId);
    if (found == connections_.end()) return;
    // The pointer is copied out before OnClosed erases the entry that holds it. Removing the entry
    // first also means that a peer calling OnClosed from within its Close finds nothing left to
    // do.
    IGatewayPeer* peer = found->second.Peer;
    OnClosed(connectionId);
    peer->Close(code);
}

void BackendGateway::CheckSessions() {
    const int64_t nowMs = nowMs_();
    // Ids are collected first and closed afterwards, since Close erases from the map that the loop
    // walks.
    std::vector<int64_t> stale;
    std::map<std::string, bool> current;  // each session read once, however many connections use it
    for (const auto& [id, connection] : connections_) {
        auto [known, added] = current.try_emplace(connection.SessionId, false);
        // Runs only for the first connection of a session; later ones reuse the verdict cached
        // under their session id.
        if (added) known->second = !SessionFailure(LoadJson(store_, SessionKey(connection.SessionId)), nowMs);
        if (!known->second) stale.push_back(id);
    }
    for (const int64_t id : stale) {
        log::Info("[BackendGateway] Closing connection " + std::to_string(id) + ": its session is no longer current");
        Close(id, 1008);
    }
}

void BackendGateway::RefuseHandshakes(int32_t count, int32_t status) {
    refuseCount_ = count;
    refuseStatus_ = status;
}

// Works from a copy of the ids because each Close changes connections_. The result is the number
// that were open at the start.
int32_t BackendGateway::CloseAll(int32_t code) {
    std::vector<int64_t> ids;
    for (const auto& [id, connection] : connections_) ids.push_back(id);
    for (const int64_t id : ids) Close(id, code);
    return static_cast<int32_t>(ids.size());
}

namespace {

// An integer member, its default when absent, none when it is not a whole number.
std::optional<int64_t> IntegerMember(const Json& args, const char* name, int64_t fallback) {
    const auto it = args.find(name);
    if (it == args.end()) return fallback;
    // A present member of the wrong type is an error and does not fall back to the default: 3.5,
    // "3" and null all give no value.
    if (!it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// The codes a close frame may carry (1005, 1006 and 1015 only ever describe a closed link).
bool IsSendableCloseCode(int64_t code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011) || (code >= 3000 && code <= 4999);
}

}  // namespace

RouteResult BackendGateway::HandleControl(const std::string& path, const Json& body) {
    // A missing, broken or non-object body counts as no arguments, so the defaults below apply.
    const Json args = body.is_object() ? body : Json::object();
    if (path == "/_test/ws/refuse") {
        const auto count = IntegerMember(args, "count", -1);
        const auto status = IntegerMember(args, "status", 401);
        // The ranges are checked on the 64-bit values before they are narrowed to 32 bits. An
        // empty body passes with count -1 and status 401, which refuses handshakes until a count
        // of 0 is sent.
        if (!count || !status || *status < 400 || *status > 599 || *count < INT32_MIN || *count > INT32_MAX) {
            return RouteResult::Fail(400, "VALIDATION_FAILED", "count must be a whole number and status 400 to 599.");
        }
        RefuseHandshakes(static_cast<int32_t>(*count), static_cast<int32_t>(*status));
        return RouteResult::Ok(Json{{"refusing", *count}});
    }
    if (path == "/_test/ws/close") {
        const auto code = IntegerMember(args, "code", 1000);
        // A code such as 1006 is rejected here, before any connection is touched.
        if (!code || !IsSendableCloseCode(*code)) {
            return RouteResult::Fail(400, "VALIDATION_FAILED", "code must be a close code a close frame can carry.");
        }
        return RouteResult::Ok(Json{{"closed", CloseAll(static_cast<int32_t>(*code))}});
    }
    if (path == "/_test/ws/status") return RouteResult::Ok(Json{{"connections", ConnectionCount()}});
    return RouteResult::Fail(404, "NOT_FOUND", "No such test control route.");
}

}  // namespace cb::backend
