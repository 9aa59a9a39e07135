#pragma once
// The states and close codes of one WebSocket connection, and the realtime client's view of
// the close codes.

#include <cstdint>

namespace cb::net {

enum class WebSocketState : int32_t { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

// The close codes of RFC 6455.
enum class WebSocketCloseCode : int32_t {
    NotSet = 0,
    Normal = 1000,
    Away = 1001,
    ProtocolError = 1002,
    UnsupportedData = 1003,
    Undefined = 1004,
    NoStatus = 1005,
    Abnormal = 1006,
    InvalidData = 1007,
    PolicyViolation = 1008,
    TooBig = 1009,
    MandatoryExtension = 1010,
    ServerError = 1011,
    TlsHandshakeFailure = 1015,
};

using RealtimeCloseCode = WebSocketCloseCode;

struct WebSocketHelpers {
    // The number as a close code, unchecked (a gateway's own codes such as 4500 pass through).
    static WebSocketCloseCode ParseCloseCodeEnum(int32_t closeCode) { return static_cast<WebSocketCloseCode>(closeCode); }
};

struct RealtimeCloseCodePolicy {
    // The gateway's own code for a session it cannot rely on; reconnects like any other code.
    static constexpr int32_t SessionNotReliable = 4500;
    static bool RequiresReauthentication(int32_t code) { return code == 1008; }
    static bool ShouldReconnect(int32_t code) { return code != 1003 && code != 1008; }
};

}  // namespace cb::net
