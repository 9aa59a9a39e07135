#pragma once
// One connection attempt of the realtime client, as the client sees it: run it, send binary
// frames, close it gracefully or cancel it. Made by a factory per attempt, so tests can put a
// scripted transport in place of the WebSocket one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/common/RealtimeClientOptions.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"

namespace cb::net {

class IRealtimeTransport {
public:
    virtual ~IRealtimeTransport() = default;

    Event<> OnOpened;
    Event<int32_t> OnClosed;
    Event<const std::vector<uint8_t>&> OnBinary;
    Event<const std::string&> OnError;

    virtual bool IsOpen() const = 0;
    virtual bool WasOpened() const = 0;
    virtual int32_t CloseCode() const = 0;
    // One attempt, from handshake to close; never faults.
    virtual platform::async::Task<void> RunAsync() = 0;
    virtual platform::async::Task<bool> SendAsync(std::vector<uint8_t> payload) = 0;
    virtual platform::async::Task<void> CloseAsync() = 0;
    virtual void Cancel() = 0;
};

using RealtimeTransportFactory = std::function<std::shared_ptr<IRealtimeTransport>(
    const std::string& url, const std::string& sessionId, const RealtimeClientOptions& options)>;

}  // namespace cb::net
