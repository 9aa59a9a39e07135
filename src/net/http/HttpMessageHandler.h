#pragma once
// The handler chain: a message handler turns a request into a response; a delegating handler
// passes the request to its inner handler and may act on the way in and on the way out; an
// ordered handler adds the Order that places it in the chain (lowest outermost).
//
// A handler keeps no per-request state in its fields: one chain serves every concurrent call.
// The request lives in the caller's frame for the whole exchange.

#include <cstdint>

#include "net/http/HttpMessages.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net {

class HttpMessageHandler {
public:
    virtual ~HttpMessageHandler() = default;
    virtual platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) = 0;
};

class DelegatingHandler : public HttpMessageHandler {
public:
    HttpMessageHandler* InnerHandler() const noexcept { return inner_; }
    void SetInnerHandler(HttpMessageHandler* inner) noexcept { inner_ = inner; }

    // Passes the request inward (a plain delegating handler does only this).
    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;

private:
    HttpMessageHandler* inner_ = nullptr;
};

class OrderedDelegatingHandler : public DelegatingHandler {
public:
    virtual int32_t Order() const { return 0; }
};

}  // namespace cb::net
