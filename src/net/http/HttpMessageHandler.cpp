#include "net/http/HttpMessageHandler.h"

#include "net/common/NetErrors.h"

namespace cb::net {

platform::async::Task<HttpResponsePtr> DelegatingHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    if (!inner_) throw InvalidOperationError("The inner handler has not been assigned.");
    return inner_->SendAsync(request, std::move(token));
}

}  // namespace cb::net
