#pragma once
// The engine's WebSocket port: one client per connection, driven by callbacks that run while
// the facility is polled (once per frame, by the frame loop; never inside the call that started
// the operation, and no worker thread). A client does at most one receive and one send at a
// time; the caller queues. Two facilities serve it: Boost.Beast over Asio (BeastWebSockets) and
// the tests' scripted ones.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/io/WebRequest.h"

namespace cb::platform::io {

enum class WebSocketClientState { None = 0, Connecting = 1, Open = 2, CloseSent = 3, CloseReceived = 4, Closed = 5, Aborted = 6 };

enum class WebSocketMessageType { Text = 0, Binary = 1, Close = 2 };

// One received chunk: Count bytes were written into the caller's buffer. A close from the peer
// comes as Type Close with its status (none when the peer sent none).
struct WebSocketReceiveResult {
    WebSocketMessageType Type = WebSocketMessageType::Binary;
    std::size_t Count = 0;
    bool EndOfMessage = false;
    std::optional<int32_t> CloseStatus;
};

// An empty error text means success.
using WebSocketDone = std::function<void(const std::string& error)>;
using WebSocketReceived = std::function<void(const std::string& error, const WebSocketReceiveResult& result)>;

class IWebSocketClient {
public:
    virtual ~IWebSocketClient() = default;
    virtual WebSocketClientState State() const = 0;
    // Opens the connection ("ws://" or "wss://") with these handshake headers; a keep-alive
    // interval of 0 or less turns the client's own pings off.
    virtual void Connect(const std::string& url, const std::vector<WebRequestHeader>& headers, double keepAliveSeconds,
                         WebSocketDone done) = 0;
    // The buffer must stay valid until done runs.
    virtual void Receive(std::span<uint8_t> buffer, WebSocketReceived done) = 0;
    // One whole message.
    virtual void Send(std::vector<uint8_t> data, bool isText, WebSocketDone done) = 0;
    // The close handshake: sends the close frame and waits for the peer's.
    virtual void Close(int32_t code, const std::string& reason, WebSocketDone done) = 0;
    // Sends the close frame only; a running receive goes on until the peer's close arrives.
    virtual void CloseOutput(int32_t code, const std::string& reason, WebSocketDone done) = 0;
    // Drops the connection: every operation in flight completes with an error.
    virtual void Abort() = 0;
};

class IWebSocketFacility {
public:
    virtual ~IWebSocketFacility() = default;
    virtual std::unique_ptr<IWebSocketClient> CreateClient() = 0;
    // Moves the connections on and runs the finished operations' callbacks; never blocks.
    virtual void Poll() = 0;
};

}  // namespace cb::platform::io
