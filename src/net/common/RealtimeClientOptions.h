#pragma once
// The settings of the realtime channel client and its transport, carried by the start-up
// configuration.

#include <cstdint>

namespace cb::net {

struct RealtimeClientOptions {
    // Seconds between application pings; 0 or less sends none.
    float AppPingIntervalSeconds = 10.0f;
    // Start a new attempt after a connection attempt ends.
    bool AutoReconnect = true;
    // Reconnect attempts allowed in a row since the connection was last open; 0 or less: no limit.
    int32_t MaxReconnectAttempts = 0;
    float ReconnectDelaySeconds = 1.0f;
    float MaxReconnectDelaySeconds = 30.0f;
    // Largest incoming WebSocket message.
    int32_t MaxMessageBytes = 526'364;
    // Keep-alive of the WebSocket client; 0 or less turns it off.
    float KeepAliveIntervalSeconds = 10.0f;
    // Minimum age of a streak of failed handshakes before the re-authentication hint.
    float HandshakeFailureHintMinSeconds = 15.0f;
};

}  // namespace cb::net
