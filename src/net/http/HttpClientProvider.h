#pragma once
// Builds the one shared HTTP client of a started period on the first Get: the nine built-in
// handlers (or what the configuration's interceptor makes of them), the caller's extra
// handlers at Order 60, stably sorted by Order (lowest outermost), in front of the transport
// over the configured web-request facility. Dispose releases the client; Get fails after it.

#include <memory>
#include <mutex>

#include "net/common/IHttpClientProvider.h"
#include "net/common/InternalClientConfig.h"

namespace cb::net {

class HttpClientProvider final : public IHttpClientProvider {
public:
    // ArgumentNullError "config" for none.
    explicit HttpClientProvider(std::shared_ptr<InternalClientConfig> config);
    ~HttpClientProvider() override;
    HttpClientProvider(const HttpClientProvider&) = delete;
    HttpClientProvider& operator=(const HttpClientProvider&) = delete;

    // ArgumentError "BaseUrl must be configured." / "SessionStore must be configured." /
    // "WebRequests must be configured." (parameter "config"); InvalidOperationError
    // "HandlersInterceptor returned null."; ObjectDisposedError "HttpClientProvider" after
    // Dispose. A failed build keeps nothing: the next Get tries again.
    std::shared_ptr<HttpClient> Get() override;
    void Dispose();
    bool IsDisposed() const noexcept { return disposed_; }

    // The Order of each handler of the built chain, outermost first (for checks and tests).
    std::vector<int32_t> ChainOrders() const { return orders_; }

private:
    std::shared_ptr<HttpClient> Build();

    std::shared_ptr<InternalClientConfig> config_;
    std::mutex lock_;
    std::shared_ptr<HttpClient> httpClient_;
    std::vector<int32_t> orders_;
    bool disposed_ = false;
};

}  // namespace cb::net
