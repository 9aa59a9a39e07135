/*
 * Keeps one request id per asynchronous call chain and stamps it on outgoing requests. Scope
 * stores the new id and leaves the old one in its token, whose Dispose puts it back, so nested
 * scopes must close in reverse order.
 */
#include "net/api/core/RequestIdHandler.h"

namespace cb::net::api {

namespace {

platform::async::AsyncLocal<std::string>& CurrentSlot() {
    static platform::async::AsyncLocal<std::string> slot;
    return slot;
}

}  // namespace

void RequestIdHandler::ScopeToken::Dispose() {
    // A moved-from or already disposed token stops here, so prev_ is written back at most once.
    if (!active_) return;
    active_ = false;
    CurrentSlot().SetValue(prev_);
}

std::string RequestIdHandler::Current() {
    return CurrentSlot().Value();
}

RequestIdHandler::ScopeToken RequestIdHandler::Scope(std::string requestId) {
    ScopeToken token(CurrentSlot().Value());
    CurrentSlot().SetValue(std::move(requestId));
    return token;
}

platform::async::Task<HttpResponsePtr> RequestIdHandler::SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) {
    const std::string current = Current();
    if (!current.empty()) {
        // Removed first so that the client's own id is not sent beside this one.
        request.Headers.Remove(HeaderName);
        request.Headers.Add(HeaderName, current);
    }
    return DelegatingHandler::SendAsync(request, std::move(token));
}

}  // namespace cb::net::api
