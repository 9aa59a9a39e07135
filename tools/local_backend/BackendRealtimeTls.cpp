// The realtime connections of cardbattle-server over TLS.

#include "BackendRealtimeSession.h"

#include <boost/beast/websocket/ssl.hpp>

namespace cb::backend {

void StartRealtime(beast::ssl_stream<beast::tcp_stream> stream, HttpRequest upgrade, ServerState& state) {
    std::make_shared<WsSession<beast::ssl_stream<beast::tcp_stream>>>(std::move(stream), state)->Start(std::move(upgrade));
}

}  // namespace cb::backend
