#pragma once
// The realtime client as the rest of the game reaches it (NetClientManager::Realtime): the
// connection's state and latency, connecting and closing, channels by room id, sending a frame,
// and the events raised on the main thread. RealtimeClient is the one implementation.

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "net/realtime/RealtimeSendResult.h"
#include "net/realtime/WebSocketTypes.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"

namespace cb::net {

class RealtimeChannel;
class RealtimeMessage;

class IRealtimeClient {
public:
    virtual ~IRealtimeClient() = default;

    virtual bool IsConnected() const = 0;
    virtual int32_t LatencyMs() const noexcept = 0;
    // Starts the run when none is active; completes when the client stops for good.
    virtual platform::async::Task<void> ConnectAsync() = 0;
    // Stops the run and closes the connection gracefully.
    virtual platform::async::Task<void> CloseAsync() = 0;
    // Stops without waiting; nothing starts or restarts afterwards.
    virtual void Dispose() = 0;
    // The same channel while it is open; a new, empty one after it was closed.
    virtual std::shared_ptr<RealtimeChannel> Channel(const std::string& channelId) = 0;
    // A frame without "reqId" gains a fresh one.
    virtual platform::async::Task<RealtimeSendResult> SendAsync(nlohmann::json frame) = 0;

    Event<> OnConnected;
    Event<RealtimeCloseCode> OnDisconnected;
    Event<int32_t> OnReconnecting;
    Event<const std::string&> OnTransportError;
    Event<> OnAuthenticationLost;
    Event<const RealtimeMessage&> OnMessage;

protected:
    IRealtimeClient() = default;
    IRealtimeClient(const IRealtimeClient&) = delete;
    IRealtimeClient& operator=(const IRealtimeClient&) = delete;
};

}  // namespace cb::net
