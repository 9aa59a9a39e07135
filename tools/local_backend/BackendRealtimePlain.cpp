// The realtime connections of cardbattle-server over plain TCP (--plain).

#include "BackendRealtimeSession.h"

namespace cb::backend {

void StartRealtime(beast::tcp_stream stream, HttpRequest upgrade, ServerState& state) {
    std::make_shared<WsSession<beast::tcp_stream>>(std::move(stream), state)->Start(std::move(upgrade));
}

}  // namespace cb::backend
