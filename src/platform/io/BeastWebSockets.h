#pragma once
// The WebSocket facility over Boost.Beast and Asio (OpenSSL stream for "wss://"), driven by
// polling its I/O context once per frame: every callback runs inside Poll on the caller's
// thread. TLS peer and host-name verification are always on; the trusted certificates come
// from a setting. Plain "ws://" is allowed to a loopback host only. Boost stays in the source.

#include <memory>
#include <string>
#include <string_view>

#include "platform/io/WebSocketClient.h"

namespace cb::platform::io {

struct BeastWebSocketOptions {
    // The file of trusted certificates (PEM); empty: the system's store.
    std::string TrustedCertificatesFile;
    // Largest message the library itself will read (the caller enforces its own, lower limit
    // per chunk); a safety net against a peer that never ends a message.
    std::size_t ReadMessageMax = 64u << 20;
};

class BeastWebSockets final : public IWebSocketFacility {
public:
    explicit BeastWebSockets(BeastWebSocketOptions options = {});
    ~BeastWebSockets() override;
    BeastWebSockets(const BeastWebSockets&) = delete;
    BeastWebSockets& operator=(const BeastWebSockets&) = delete;

    std::unique_ptr<IWebSocketClient> CreateClient() override;
    void Poll() override;
    // Blocks up to the given milliseconds for work to arrive, then polls (tests only).
    void Wait(int milliseconds);

    // "wss://" anywhere, "ws://" only to 127.0.0.1, ::1 or localhost.
    static bool IsAllowedUrl(std::string_view url);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace cb::platform::io
