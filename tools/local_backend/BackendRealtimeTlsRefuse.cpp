// The realtime connections of cardbattle-server over TLS: the answer to a refused handshake.

#include "BackendRealtimeSession.h"

#include <boost/beast/websocket/ssl.hpp>

namespace cb::backend {

template void WsSession<TlsStream>::Refuse(const GatewayHandshake&, unsigned);

}  // namespace cb::backend
