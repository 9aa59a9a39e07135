#pragma once
// Internal to the listener of cardbattle-server (its three sources only): the state the
// connections share, what the HTTP and the realtime connections ask of each other, and the
// listener. Split so the Beast HTTP and WebSocket templates build in separate units.

// Boost 1.74's Asio uses std::exchange and friends without including <utility> under C++20.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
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
// Threads that run the connections' I/O and reads (writes have their commit thread besides).
constexpr unsigned kIoThreads = 4;
constexpr auto kStopGrace = std::chrono::seconds(5);
// After a failed accept (out of descriptors above all) the listener waits this long, doubling
// up to the most, and accepts again: it never stops accepting while the process runs.
// How long a connection being closed after an answer still reads (and drops) what the peer
// sends: a socket closed with bytes unread answers them with a reset, which can cost the peer
// the answer it has not read yet (a 413 to a body still arriving).
constexpr auto kLingerTimeout = std::chrono::seconds(2);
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

inline std::string PathOf(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

class ISession {
public:
    virtual ~ISession() = default;
    // Called from any thread: the session closes on its own strand unless a request is in hand.
    virtual void StopIfIdle() = 0;
};

// What the connections share. I/O runs on a pool of threads, each connection on a strand of its
// own; the core is one object, so every call into it (a read, a batch of writes, the gateway)
// holds CoreLock, and reads hold the store's ReadScope besides, so they read committed state
// through their own connection. Writes go to one commit thread: it takes every request waiting,
// handles them as one batch under the lock, lets go of the lock and syncs the batch to disk,
// and only then answers them. A read thus waits at most for a batch's handling in memory, never
// for a sync, and requests that arrive while a sync runs make up the next batch.
struct ServerState {
    using Deliver = std::function<void(BackendAnswer)>;

    ServerState(BackendCore& core, BackendStore& store, std::size_t maxBodyBytes, std::size_t maxConnections, bool grouped)
        : Core(core), Store(store), MaxBodyBytes(maxBodyBytes), MaxConnections(maxConnections), Grouped(grouped) {}
    ~ServerState() { StopCommits(); }

    BackendCore& Core;
    BackendStore& Store;
    const std::size_t MaxBodyBytes;
    const std::size_t MaxConnections;
    const bool Grouped;  // false (--commit-each): one commit per request, for comparison figures
    std::atomic<bool> Stopping = false;
    std::function<void()> OnIdle;  // called when stopping and the last session ends (any thread)

    // A read or a gateway call: under the core's lock, reading committed state only.
    template <class F>
    auto Read(F&& work) {
        std::lock_guard lock(CoreLock);
        BackendStore::ReadScope scope(Store);
        return work();
    }

    // A reading request, answered from committed state (500 if the read connection fails).
    BackendAnswer HandleRead(const BackendRequest& request) {
        try {
            return Read([&] { return Core.Handle(request); });
        } catch (const std::exception& failure) {
            log::Error(std::string("[BackendServer] A read failed: ") + failure.what());
            return Refusal(500, "INTERNAL_ERROR", "Internal Server Error", PathOf(request.Target));
        }
    }

    // A call into the core that reads no stored state (a realtime connection let go of).
    template <class F>
    auto Locked(F&& work) {
        std::lock_guard lock(CoreLock);
        return work();
    }

    // An answer the listener gives itself (the core's clock may be moved by the test control).
    BackendAnswer Refusal(int status, const char* errorType, const char* message, const std::string& path) {
        std::lock_guard lock(CoreLock);
        return Core.Refusal(status, errorType, message, path);
    }

    void AddSession(ISession* session);
    void RemoveSession(ISession* session);
    std::size_t SessionCount();
    // Asks every session to stop once idle.
    void StopSessions();

    // Queues a request that may write; `deliver` is called on the commit thread once the
    // request's batch is durable (or has failed: 500).
    void Submit(BackendRequest request, Deliver deliver);
    void StartCommits();
    // Lets the batch in hand finish; requests still waiting are neither applied nor answered.
    void StopCommits();

private:
    void RunCommits();
    void CommitBatch(std::vector<std::pair<BackendRequest, Deliver>> batch);

    std::mutex CoreLock;
    std::mutex sessionsLock_;
    std::set<ISession*> sessions_;
    std::mutex pendingLock_;
    std::condition_variable pendingReady_;
    std::vector<std::pair<BackendRequest, Deliver>> pending_;
    bool stopCommits_ = false;
    std::thread committer_;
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

// An answer the listener gives itself, logged like the core's.
inline BackendAnswer ListenerRefusal(ServerState& state, beast::string_view methodText, beast::string_view targetText, int status,
                              const char* errorType, const char* message) {
    const std::string_view method(methodText.data(), methodText.size());
    const std::string_view target(targetText.data(), targetText.size());
    std::string logged;
    for (const char c : PathOf(target).substr(0, 80)) logged += c > 0x20 && c < 0x7f ? c : '?';
    log::Info("[BackendServer] " + std::string(method.substr(0, 16)) + " " + logged + " " + std::to_string(status));
    return state.Refusal(status, errorType, message, PathOf(target));
}

using HttpRequest = http::request<http::vector_body<uint8_t>>;

// Hands a connection whose request upgrades to "/ws" to the realtime gateway.
void StartRealtime(beast::tcp_stream stream, HttpRequest upgrade, ServerState& state);
void StartRealtime(beast::ssl_stream<beast::tcp_stream> stream, HttpRequest upgrade, ServerState& state);

class Listener {
public:
    Listener(asio::io_context& io, ServerState& state, asio::ssl::context* tls, tcp::endpoint endpoint)
        : io_(io), state_(state), tls_(tls), strand_(asio::make_strand(io)), acceptor_(strand_), backoff_(strand_) {
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
    }

    unsigned short Port() const { return acceptor_.local_endpoint().port(); }
    // Accepts connections until Close; a failed accept backs off and accepts again.
    void Accept();
    // From any thread: the acceptor closes on its own strand.
    void Close() {
        asio::post(strand_, [this] {
            beast::error_code ignored;
            acceptor_.close(ignored);
            backoff_.cancel();
        });
    }

private:
    asio::io_context& io_;
    ServerState& state_;
    asio::ssl::context* tls_;
    asio::strand<asio::io_context::executor_type> strand_;
    tcp::acceptor acceptor_;
    asio::steady_timer backoff_;
    std::chrono::milliseconds delay_{0};
};

}  // namespace cb::backend
