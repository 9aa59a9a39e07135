// The realtime connections of cardbattle-server over TLS: their reads.

#include "BackendRealtimeSession.h"

#include <boost/beast/websocket/ssl.hpp>

namespace cb::backend {

extern template void WsSession<TlsStream>::WriteNext();
template void WsSession<TlsStream>::Read();

}  // namespace cb::backend
