#pragma once
// Internal to the listener of cardbattle-server (its three sources only): the state the
// connections share, what the HTTP and the realtime connections ask of each other, and the
// listener. Split so the Beast HTTP and WebSocket templates build in separate units.

// Boost 1.74's Asio uses std::exchange and friends without including <utility> under C++20.
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BackendCore.h"
#include "BackendExchange.h"
#include "BackendStore.h"
#include "platform/base/Log.h"

namespace cb::backend {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr auto kIdleTimeout = std::chrono::seconds(120);
constexpr auto kStopGrace = std::chrono::seconds(5);
// After a failed accept (out of descriptors above all) the listener waits this long, doubling
// up to the most, and accepts again: it never stops accepting while the process runs.
constexpr auto kAcceptBackoffFirst = std::chrono::milliseconds(10);
constexpr auto kAcceptBackoffMost = std::chrono::milliseconds(200);
// A realtime connection whose reader falls this far behind is dropped (1013, try again later)
// instead of growing the server without bound.
constexpr std::size_t kMaxQueuedBytes = 4 * 1024 * 1024;
constexpr int32_t kSlowReaderCloseCode = 1013;
// The time a dropped slow reader gets to take its close frame before its socket is closed.
constexpr auto kSlowReaderGrace = std::chrono::seconds(2);

#ifndef CB_BACKEND_CONTENT_DIR
#define CB_BACKEND_CONTENT_DIR ""
#endif

class ISession {
public:
    virtual ~ISession() = default;
    virtual void StopIfIdle() = 0;
};

struct ServerState {
    BackendCore& Core;
    BackendStore& Store;
    asio::any_io_executor Executor;
    std::size_t MaxBodyBytes;
    std::size_t MaxConnections;
    bool Stopping = false;
    std::set<ISession*> Sessions;
    std::function<void()> OnIdle;  // called when stopping and the last session ends

    // Requests that may write, waiting for the next grouped commit, with where each answer goes.
    std::vector<std::pair<BackendRequest, std::function<void(BackendAnswer)>>> Pending;
    bool FlushPosted = false;
    bool Grouped = true;  // false (--commit-each): one commit per request, for comparison figures

    // Queues a writing request: every request that arrives before the flush runs (those read
    // in the same turn of the loop) shares its one commit.
    void Submit(BackendRequest request, std::function<void(BackendAnswer)> deliver) {
        Pending.emplace_back(std::move(request), std::move(deliver));
        if (!Grouped) return Flush();
        if (FlushPosted) return;
        FlushPosted = true;
        asio::post(Executor, [this] { Flush(); });
    }

    // Handles the waiting requests in one batch, commits it once, and only then answers them.
    void Flush() {
        FlushPosted = false;
        auto batch = std::move(Pending);
        Pending.clear();
        std::vector<BackendAnswer> answers;
        answers.reserve(batch.size());
        Store.BeginBatch();
        for (const auto& [request, deliver] : batch) answers.push_back(Core.Handle(request));
        try {
            Store.CommitBatch();
        } catch (const std::exception& failure) {
            log::Error(std::string("[BackendServer] A grouped commit failed: ") + failure.what());
            for (std::size_t i = 0; i < batch.size(); ++i) {
                const std::string& target = batch[i].first.Target;
                answers[i] = Core.Refusal(500, "INTERNAL_ERROR", "Internal Server Error", target.substr(0, target.find('?')));
            }
        }
        for (std::size_t i = 0; i < batch.size(); ++i) batch[i].second(std::move(answers[i]));
    }
};

inline BackendRequest ToBackendRequest(const http::request<http::vector_body<uint8_t>>& message) {
    BackendRequest request;
    request.Method = std::string(message.method_string());
    request.Target = std::string(message.target());
    for (const auto& field : message) {
        std::string name(field.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        request.Headers[name] = std::string(field.value());
    }
    request.Body = message.body();
    return request;
}

inline http::response<http::vector_body<uint8_t>> ToResponse(const BackendAnswer& answer, unsigned version, bool keepAlive) {
    http::response<http::vector_body<uint8_t>> response{static_cast<http::status>(answer.Status), version};
    response.set(http::field::server, "cardbattle-server");
    for (const auto& [name, value] : answer.Headers) response.set(name, value);
    response.body() = answer.Body;
    response.keep_alive(keepAlive);
    response.prepare_payload();
    return response;
}

inline std::string PathOf(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

// An answer the listener gives itself, logged like the core's.
inline BackendAnswer ListenerRefusal(ServerState& state, beast::string_view methodText, beast::string_view targetText, int status,
                              const char* errorType, const char* message) {
    const std::string_view method(methodText.data(), methodText.size());
    const std::string_view target(targetText.data(), targetText.size());
    std::string logged;
    for (const char c : PathOf(target).substr(0, 80)) logged += c > 0x20 && c < 0x7f ? c : '?';
    log::Info("[BackendServer] " + std::string(method.substr(0, 16)) + " " + logged + " " + std::to_string(status));
    return state.Core.Refusal(status, errorType, message, PathOf(target));
}

using HttpRequest = http::request<http::vector_body<uint8_t>>;

// Hands a connection whose request upgrades to "/ws" to the realtime gateway.
void StartRealtime(beast::tcp_stream stream, HttpRequest upgrade, ServerState& state);
void StartRealtime(beast::ssl_stream<beast::tcp_stream> stream, HttpRequest upgrade, ServerState& state);

class Listener {
public:
    Listener(asio::io_context& io, ServerState& state, asio::ssl::context* tls, tcp::endpoint endpoint)
        : state_(state), tls_(tls), acceptor_(io), backoff_(io) {
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
    }

    unsigned short Port() const { return acceptor_.local_endpoint().port(); }
    // Accepts connections until Close; a failed accept backs off and accepts again.
    void Accept();
    void Close() {
        beast::error_code ignored;
        acceptor_.close(ignored);
        backoff_.cancel();
    }

private:
    ServerState& state_;
    asio::ssl::context* tls_;
    tcp::acceptor acceptor_;
    asio::steady_timer backoff_;
    std::chrono::milliseconds delay_{0};
};

}  // namespace cb::backend
