#pragma once
// The web-request facility over the network: libcurl's multi interface, moved on by Poll once
// per frame (never blocking, no worker thread). TLS peer and host verification are always on;
// redirects are not followed; a body above the size limit, a time-out or a connection that
// breaks half-way through the body end as a connection error, never as a partial answer.
// Plain "http://" goes only to a loopback host (127.0.0.0/8, ::1, localhost).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/io/WebRequest.h"

namespace cb::platform::io {

struct CurlWebRequestOptions {
    // The file of trusted certificates (PEM); empty: the system's store.
    std::string TrustedCertificatesFile;
    int64_t MaxBodyBytes = 64LL << 20;
};

class CurlWebRequests final : public IWebRequestFacility {
public:
    explicit CurlWebRequests(CurlWebRequestOptions options = {});
    ~CurlWebRequests() override;
    CurlWebRequests(const CurlWebRequests&) = delete;
    CurlWebRequests& operator=(const CurlWebRequests&) = delete;

    std::shared_ptr<WebRequest> Send(WebRequestSpec spec) override;
    void Poll() override;
    bool HasRunning() const override;
    // Waits up to the given milliseconds for network activity (for tests and tools that pump
    // without a frame loop); never longer.
    void Wait(int milliseconds);

    // Whether the address may be used: "https://" to any host, "http://" to a loopback host.
    static bool IsAllowedUrl(std::string_view url);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cb::platform::io
