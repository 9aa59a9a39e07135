// The realtime connections of cardbattle-server over TLS: their writes and close frames.

#include "BackendRealtimeSession.h"

#include <boost/beast/websocket/ssl.hpp>

namespace cb::backend {

template void WsSession<TlsStream>::WriteNext();

}  // namespace cb::backend
