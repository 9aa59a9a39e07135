#include "net/http/HttpClient.h"

#include "net/common/NetErrors.h"
#include "net/http/RoutePolicy.h"

namespace cb::net {

HttpClient::HttpClient(std::vector<std::shared_ptr<HttpMessageHandler>> handlers, HttpMessageHandler& outermost,
                       std::string baseAddress, std::vector<std::shared_ptr<const void>> keepAlive)
    : handlers_(std::move(handlers)),
      outermost_(&outermost),
      baseAddress_(std::move(baseAddress)),
      keepAlive_(std::move(keepAlive)) {}

std::string HttpClient::Resolve(const std::string& uri) const {
    if (IsAbsoluteUri(uri) || baseAddress_.empty()) return uri;
    if (!uri.empty() && uri.front() == '/') {
        const auto authorityStart = baseAddress_.find("://") + 3;
        const auto pathStart = baseAddress_.find('/', authorityStart);
        return baseAddress_.substr(0, pathStart) + uri;
    }
    const auto lastSlash = baseAddress_.rfind('/');
    const auto authorityStart = baseAddress_.find("://") + 3;
    if (lastSlash == std::string::npos || lastSlash < authorityStart) return baseAddress_ + "/" + uri;
    return baseAddress_.substr(0, lastSlash + 1) + uri;
}

platform::async::Task<HttpResponsePtr> HttpClient::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    if (disposed_) throw ObjectDisposedError("HttpClient");
    request.Uri = Resolve(request.Uri);
    // Keeps the chain alive while this exchange runs, also when the client is disposed meanwhile.
    std::vector<std::shared_ptr<HttpMessageHandler>> keep = handlers_;
    std::vector<std::shared_ptr<const void>> keepReferred = keepAlive_;
    platform::async::Task<HttpResponsePtr> sending = outermost_->SendAsync(request, std::move(token));
    HttpResponsePtr response = co_await std::move(sending);
    co_return response;
}

void HttpClient::Dispose() noexcept { disposed_ = true; }

}  // namespace cb::net
