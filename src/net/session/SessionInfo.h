#pragma once
// The backend session issued at sign-in (or refresh). Its id is the input of the payload keys
// and the value of "x-session-id"; it lives only in memory.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "net/session/ISessionInfo.h"

namespace cb::net {

class SessionInfo final : public ISessionInfo {
public:
    SessionInfo() = default;
    SessionInfo(std::string sessionId, int64_t uid, std::string playerId, int32_t serverId, int64_t expiresAt)
        : sessionId_(std::move(sessionId)), uid_(uid), playerId_(std::move(playerId)), serverId_(serverId),
          expiresAt_(expiresAt) {}

    const std::string& SessionId() const override { return sessionId_; }
    int64_t Uid() const override { return uid_; }
    const std::string& PlayerId() const override { return playerId_; }
    int32_t ServerId() const override { return serverId_; }
    int64_t ExpiresAt() const { return expiresAt_; }
    std::chrono::system_clock::time_point ExpiresAtUtc() const override;

    void SetSessionId(std::string value) { sessionId_ = std::move(value); }
    void SetUid(int64_t value) { uid_ = value; }
    void SetPlayerId(std::string value) { playerId_ = std::move(value); }
    void SetServerId(int32_t value) { serverId_ = value; }
    void SetExpiresAt(int64_t value) { expiresAt_ = value; }

    // Reads a session from JSON text: an object whose "sessionId" and "playerId" are strings,
    // "uid" and "expiresAt" 64-bit integers and "serverId" a 32-bit integer; all five are
    // required (a missing or null member fails) and other members are ignored. The error names
    // what was wrong.
    static Result<SessionInfo> FromJson(std::string_view json);
    // The five members as compact JSON, in the order above.
    std::string ToJson() const;


private:
    std::string sessionId_;
    int64_t uid_ = 0;
    std::string playerId_;
    int32_t serverId_ = 0;
    int64_t expiresAt_ = 0;
};

}  // namespace cb::net
