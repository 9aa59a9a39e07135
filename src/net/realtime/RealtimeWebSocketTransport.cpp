/*
 * Runs a single WebSocket connection attempt and passes its events on to the realtime client.
 * RunAsync creates the socket, wires its events to the transport's own and waits until the
 * connection has ended; meanwhile the other methods act on that socket. Closing or cancelling also
 * sets a flag that makes a later RunAsync return at once. When the attempt ends, its outcome is
 * copied into fields, so it can still be read after the socket is gone.
 */
#include "net/realtime/RealtimeWebSocketTransport.h"

#include "net/common/NetErrors.h"
#include "net/realtime/WebSocket.h"

namespace cb::net {

namespace {

std::string EscapeDataString(const std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are unsigned so that the shift below gives an index from 0 to 15. In UTF-8, "a
    // b/é" becomes "a%20b%2F%C3%A9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

// The facility is kept by reference and must outlive the transport.
RealtimeWebSocketTransport::RealtimeWebSocketTransport(std::string url, const std::string& sessionId,
                                                       const RealtimeClientOptions& options, platform::io::IWebSocketFacility& facility)
    : url_(std::move(url)), options_(options), facility_(facility) {
    if (sessionId.empty()) throw ArgumentError("sessionId must not be empty.", "sessionId");
    handshakeHeaders_.push_back({"x-session-id", sessionId});
}

RealtimeWebSocketTransport::~RealtimeWebSocketTransport() { Cancel(); }

bool RealtimeWebSocketTransport::IsOpen() const { return socket_ && socket_->State() == WebSocketState::Open; }
bool RealtimeWebSocketTransport::WasOpened() const { return socket_ ? socket_->WasOpened() : wasOpened_; }
int32_t RealtimeWebSocketTransport::CloseCode() const {
    return socket_ ? static_cast<int32_t>(socket_->CloseCode()) : closeCode_;
}

platform::async::Task<void> RealtimeWebSocketTransport::RunAsync() {
    if (shutdownRequested_) co_return;
    // The handlers below capture a bare this, so the run holds a reference that keeps the
    // transport alive across the wait.
    auto self = shared_from_this();
    auto socket = std::make_shared<WebSocket>(BuildHandshakeUrl(url_, handshakeHeaders_.front().Value, UseQuerySessionFallback),
                                              handshakeHeaders_, facility_);
    socket->MaxMessageBytes = options_.MaxMessageBytes;
    // Zero and negative settings both reach the socket as 0.
    socket->KeepAliveIntervalSeconds = options_.KeepAliveIntervalSeconds > 0 ? options_.KeepAliveIntervalSeconds : 0.0;
    Subscription opened = socket->OnOpen.Subscribe([this] { OnOpened.Raise(); });
    Subscription message = socket->OnMessage.Subscribe([this](const std::vector<uint8_t>& data, bool isText) {
        if (isText) {
            OnError.Raise(UnexpectedTextFrame);
            return;
        }
        OnBinary.Raise(data);
    });
    Subscription error = socket->OnError.Subscribe([this](const std::string& text) { OnError.Raise(text); });
    Subscription closed = socket->OnClose.Subscribe([this](WebSocketCloseCode code) { OnClosed.Raise(static_cast<int32_t>(code)); });
    socket_ = socket;
    if (shutdownRequested_) {
        socket->CancelConnection();
        socket_.reset();
        co_return;
    }
    platform::async::Task<void> connection = socket->Connect();
    co_await connection;
    wasOpened_ = socket->WasOpened();
    closeCode_ = static_cast<int32_t>(socket->CloseCode());
    socket_.reset();
}

platform::async::Task<bool> RealtimeWebSocketTransport::SendAsync(std::vector<uint8_t> payload) {
    if (!socket_) return platform::async::Task<bool>::FromResult(false);
    return socket_->Send(std::move(payload));
}

platform::async::Task<void> RealtimeWebSocketTransport::CloseAsync() {
    shutdownRequested_ = true;
    if (!socket_) return platform::async::Task<void>::CompletedTask();
    // Closes only the sending side; the run ends later, when the socket's receive loop sees the
    // peer's close or the connection fails.
    return socket_->CloseOutput(WebSocketCloseCode::Normal);
}

void RealtimeWebSocketTransport::Cancel() {
    shutdownRequested_ = true;
    if (socket_) socket_->CancelConnection();
}

std::string RealtimeWebSocketTransport::BuildHandshakeUrl(const std::string& url, const std::string& sessionId,
                                                          bool useQuerySessionFallback) {
    if (!useQuerySessionFallback || url.empty() || sessionId.empty()) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "sessionId=" + EscapeDataString(sessionId);
}

}  // namespace cb::net
