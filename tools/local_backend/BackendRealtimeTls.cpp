// The realtime connections of cardbattle-server over TLS: the accepted handshake. A refusal,
// the reads and the writes build in units of their own (BackendRealtimeTlsRefuse.cpp,
// BackendRealtimeTlsRead.cpp, BackendRealtimeTlsWrite.cpp): together here they took 50 s.

#include "BackendRealtimeSession.h"

#include <boost/beast/websocket/ssl.hpp>

namespace cb::backend {

extern template void WsSession<TlsStream>::Refuse(const GatewayHandshake&, unsigned);
extern template void WsSession<TlsStream>::Read();
extern template void WsSession<TlsStream>::WriteNext();

void StartRealtime(TlsStream stream, HttpRequest upgrade, ServerState& state) {
    std::make_shared<WsSession<TlsStream>>(std::move(stream), state)->Start(std::move(upgrade));
}

}  // namespace cb::backend
