#pragma once
// The shared HTTP client: sends a request through the outermost handler of its chain, after
// resolving a relative address against the base address. It owns the chain; once disposed
// every send fails.

#include <memory>
#include <string>
#include <vector>

#include "net/http/HttpMessageHandler.h"

namespace cb::net {

class HttpClient {
public:
    // handlers: everything the chain is made of (kept alive with the client); outermost: the
    // first handler a request passes.
    // keepAlive: what the handlers refer to (the shared configuration, a request-id factory).
    HttpClient(std::vector<std::shared_ptr<HttpMessageHandler>> handlers, HttpMessageHandler& outermost,
               std::string baseAddress, std::vector<std::shared_ptr<const void>> keepAlive = {});

    const std::string& BaseAddress() const noexcept { return baseAddress_; }

    // Fails with ObjectDisposedError ("HttpClient") after Dispose.
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token = {});

    void Dispose() noexcept;
    bool IsDisposed() const noexcept { return disposed_; }

    // An address relative to the base address made absolute ("api/x" and "/api/x" both land
    // under the base's host; "api/x" also under its path).
    std::string Resolve(const std::string& uri) const;

private:
    std::vector<std::shared_ptr<HttpMessageHandler>> handlers_;
    HttpMessageHandler* outermost_;
    std::string baseAddress_;
    std::vector<std::shared_ptr<const void>> keepAlive_;
    bool disposed_ = false;
};

}  // namespace cb::net
