#pragma once
// Pins "request-id" for every request sent inside a scope: the handler replaces the header the
// client gave a request with the id of the current call chain's scope, when there is one. The
// currency ledger opens a scope with its journal entry's id around each call, so every sending of
// that entry, re-runs included, carries the same id. The chain places it at Order 60.

#include <string>

#include "net/http/HttpMessageHandler.h"
#include "platform/async/AsyncLocal.h"

namespace cb::net::api {

class RequestIdHandler : public DelegatingHandler {
public:
    static constexpr const char* HeaderName = "request-id";

    // Restores the id the call chain had before the scope was opened.
    class ScopeToken {
    public:
        explicit ScopeToken(std::string previous) : prev_(std::move(previous)) {}
        ScopeToken(ScopeToken&& other) noexcept : prev_(std::move(other.prev_)), active_(other.active_) {
            other.active_ = false;
        }
        ScopeToken(const ScopeToken&) = delete;
        ScopeToken& operator=(const ScopeToken&) = delete;
        ScopeToken& operator=(ScopeToken&&) = delete;
        ~ScopeToken() { Dispose(); }
        void Dispose();

    private:
        std::string prev_;
        bool active_ = true;
    };

    // The id of the current call chain (empty outside every scope).
    static std::string Current();
    [[nodiscard]] static ScopeToken Scope(std::string requestId);

    platform::async::Task<HttpResponsePtr> SendAsync(HttpRequestMessage& request, platform::async::CancellationToken token) override;
};

}  // namespace cb::net::api
