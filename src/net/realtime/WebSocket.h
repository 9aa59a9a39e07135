#pragma once
// One WebSocket connection over the engine's WebSocket port: opens with handshake headers,
// sends queued messages one at a time in the order accepted, assembles fragmented incoming
// messages up to MaxMessageBytes (one byte more closes with 1009), and raises open, message,
// error and close (always last, exactly once) through the main-thread dispatcher. Everything
// runs on the frame loop's thread: the port's callbacks arrive while its facility is polled,
// and the waits of a close use the time service (3 s each). Never reused: one per connection.
// Made shared (the connection's own coroutines keep it alive until they end).

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/realtime/WebSocketTypes.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/io/WebSocketClient.h"

namespace cb::net {

class WebSocket : public std::enable_shared_from_this<WebSocket> {
public:
    static constexpr double CloseHandshakeTimeoutSeconds = 3.0;
    static constexpr std::size_t ReceiveBufferBytes = 65'536;
    static constexpr const char* LogTag = "WebSocket";

    // ArgumentError "Unsupported protocol: <scheme>" for a scheme other than ws or wss.
    WebSocket(const std::string& url, std::vector<platform::io::WebRequestHeader> headers, platform::io::IWebSocketFacility& facility);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    Event<> OnOpen;
    Event<const std::vector<uint8_t>&, bool> OnMessage;
    Event<const std::string&> OnError;
    Event<WebSocketCloseCode> OnClose;

    WebSocketState State() const;
    WebSocketCloseCode CloseCode() const noexcept { return closeCode_; }
    bool WasOpened() const noexcept { return wasOpened_; }
    int32_t MaxMessageBytes = 4'194'304;
    double KeepAliveIntervalSeconds = 30.0;

    // The whole connection: handshake, then receiving until it ends; never faults.
    platform::async::Task<void> Connect();
    // False at once (nothing queued) for an empty payload, a state other than Open, or after a
    // close was started; otherwise true once the whole message was sent.
    platform::async::Task<bool> Send(std::vector<uint8_t> data);
    platform::async::Task<bool> SendText(const std::string& message);
    // The first of Close and CloseOutput is the connection's only close; later calls wait for
    // the same one. Never fault.
    platform::async::Task<void> Close(WebSocketCloseCode code, const std::string& reason = {});
    platform::async::Task<void> CloseOutput(WebSocketCloseCode code, const std::string& reason = {});
    // Aborts opening, receiving and sending; honoured by a later Connect as well.
    void CancelConnection();
    void AbandonBeforeConnect() { CancelConnection(); }

private:
    struct OutgoingMessage {
        std::vector<uint8_t> Payload;
        bool IsText = false;
        platform::async::CompletionSource<bool> Completion;
    };

    platform::async::Task<bool> EnqueueSend(std::vector<uint8_t> data, bool isText);
    platform::async::Task<void> SendAndDrain(std::shared_ptr<WebSocket> self, std::shared_ptr<OutgoingMessage> first);
    platform::async::Task<void> ReceiveLoop();
    platform::async::Task<void> StartClose(bool outputOnly, WebSocketCloseCode code, std::string reason);
    platform::async::Task<void> RunClose(std::shared_ptr<WebSocket> self, bool outputOnly, WebSocketCloseCode code, std::string reason);
    platform::async::Task<bool> WaitForDrain();
    void EnqueueEvent(std::function<void()> action);

    std::string uri_;
    std::vector<platform::io::WebRequestHeader> headers_;
    platform::io::IWebSocketFacility& facility_;
    std::unique_ptr<platform::io::IWebSocketClient> socket_;
    std::unique_ptr<platform::async::CancellationTokenSource> tokenSource_;
    bool cancelRequested_ = false;

    bool isSending_ = false;
    std::deque<std::shared_ptr<OutgoingMessage>> sendQueue_;
    std::optional<platform::async::CompletionSource<void>> sendDrain_;
    bool closingOutput_ = false;
    std::optional<platform::async::CompletionSource<void>> closeInFlight_;

    WebSocketCloseCode closeCode_ = WebSocketCloseCode::NotSet;
    bool wasOpened_ = false;
};

}  // namespace cb::net
