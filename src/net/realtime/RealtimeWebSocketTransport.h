#pragma once
// The realtime client's transport over one WebSocket: the session id goes in the handshake
// header "x-session-id" only (never in the address, never in a log), binary frames only (a
// text frame is reported and dropped), the settings' message limit and keep-alive.

#include <memory>
#include <string>

#include "net/realtime/RealtimeTransport.h"
#include "platform/io/WebSocketClient.h"

namespace cb::net {

class WebSocket;

class RealtimeWebSocketTransport final : public IRealtimeTransport,
                                         public std::enable_shared_from_this<RealtimeWebSocketTransport> {
public:
    static constexpr bool UseQuerySessionFallback = false;
    static constexpr const char* UnexpectedTextFrame = "Unexpected text frame from realtime gateway.";

    // ArgumentError "sessionId must not be empty." (parameter "sessionId") for an empty id.
    RealtimeWebSocketTransport(std::string url, const std::string& sessionId, const RealtimeClientOptions& options,
                               platform::io::IWebSocketFacility& facility);
    ~RealtimeWebSocketTransport() override;

    bool IsOpen() const override;
    bool WasOpened() const override;
    int32_t CloseCode() const override;
    platform::async::Task<void> RunAsync() override;
    platform::async::Task<bool> SendAsync(std::vector<uint8_t> payload) override;
    platform::async::Task<void> CloseAsync() override;
    void Cancel() override;

    // The address unchanged unless the flag is on and both texts are non-empty; then
    // "sessionId=<escaped id>" is appended after "?" (or "&").
    static std::string BuildHandshakeUrl(const std::string& url, const std::string& sessionId, bool useQuerySessionFallback);

private:
    std::string url_;
    std::vector<platform::io::WebRequestHeader> handshakeHeaders_;
    RealtimeClientOptions options_;
    platform::io::IWebSocketFacility& facility_;
    std::shared_ptr<WebSocket> socket_;
    int32_t closeCode_ = 0;
    bool wasOpened_ = false;
    bool shutdownRequested_ = false;
};

}  // namespace cb::net
