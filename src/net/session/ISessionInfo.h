#pragma once
// The read-only view of the current backend session that the client manager hands out.

#include <chrono>
#include <cstdint>
#include <string>

namespace cb::net {

class ISessionInfo {
public:
    virtual ~ISessionInfo() = default;
    virtual const std::string& SessionId() const = 0;
    virtual int64_t Uid() const = 0;
    virtual const std::string& PlayerId() const = 0;
    virtual int32_t ServerId() const = 0;
    // The end of the session as UTC time (ExpiresAt taken as Unix seconds).
    virtual std::chrono::system_clock::time_point ExpiresAtUtc() const = 0;
};

}  // namespace cb::net
