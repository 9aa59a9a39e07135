// Boost 1.74's Asio uses std::exchange and friends without including <utility> under C++20.
#include <utility>

#include "BackendServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>

#include "BackendContent.h"
#include "BackendCore.h"
#include "BackendGateway.h"
#include "BackendStore.h"
#include "IBackendClock.h"
#include "TlsCertificate.h"
#include "platform/base/Log.h"

namespace cb::backend {

namespace {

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

BackendRequest ToBackendRequest(const http::request<http::vector_body<uint8_t>>& message) {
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

http::response<http::vector_body<uint8_t>> ToResponse(const BackendAnswer& answer, unsigned version, bool keepAlive) {
    http::response<http::vector_body<uint8_t>> response{static_cast<http::status>(answer.Status), version};
    response.set(http::field::server, "cardbattle-server");
    for (const auto& [name, value] : answer.Headers) response.set(name, value);
    response.body() = answer.Body;
    response.keep_alive(keepAlive);
    response.prepare_payload();
    return response;
}

std::string PathOf(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

// An answer the listener gives itself, logged like the core's.
BackendAnswer ListenerRefusal(ServerState& state, beast::string_view methodText, beast::string_view targetText, int status,
                              const char* errorType, const char* message) {
    const std::string_view method(methodText.data(), methodText.size());
    const std::string_view target(targetText.data(), targetText.size());
    std::string logged;
    for (const char c : PathOf(target).substr(0, 80)) logged += c > 0x20 && c < 0x7f ? c : '?';
    log::Info("[BackendServer] " + std::string(method.substr(0, 16)) + " " + logged + " " + std::to_string(status));
    return state.Core.Refusal(status, errorType, message, PathOf(target));
}


// One realtime connection of the gateway "/ws", after its handshake was accepted: reads whole
// messages (above the gateway's wire limit Beast closes with 1009) and hands them to the
// gateway; writes one message or close at a time, in order.
template <class Stream>
class WsSession : public ISession, public IGatewayPeer, public std::enable_shared_from_this<WsSession<Stream>> {
public:
    WsSession(Stream stream, ServerState& state)
        : ws_(std::move(stream)), state_(state), dropTimer_(beast::get_lowest_layer(ws_).get_executor()) {
        state_.Sessions.insert(this);
    }
    ~WsSession() override {
        if (id_ != 0) state_.Core.Gateway().OnClosed(id_);
        state_.Sessions.erase(this);
        if (state_.Stopping && state_.Sessions.empty() && state_.OnIdle) state_.OnIdle();
    }

    // The handshake: the gateway checks the session first; a refusal is an HTTP answer.
    void Start(http::request<http::vector_body<uint8_t>> upgrade) {
        std::string sessionId;
        if (const auto it = upgrade.find("x-session-id"); it != upgrade.end()) sessionId = std::string(it->value());
        const GatewayHandshake answer = state_.Core.Gateway().Open(sessionId, *this);
        if (answer.Status != 101) {
            Refuse(answer, upgrade.version());
            return;
        }
        id_ = answer.ConnectionId;
        ws_.read_message_max(BackendGateway::MaxWireBytes);
        ws_.binary(true);
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, "cardbattle-server"); }));
        auto request = std::make_shared<http::request<http::vector_body<uint8_t>>>(std::move(upgrade));
        ws_.async_accept(*request, [self = this->shared_from_this(), request](beast::error_code error) {
            if (error) return self->Forget();
            self->Read();
        });
    }

    void SendBinary(std::vector<uint8_t> message) override { Queue(Outgoing{std::move(message), std::nullopt}); }
    void Close(int32_t code) override {
        id_ = 0;  // the gateway has let go of the connection already
        Queue(Outgoing{{}, code});
    }
    void StopIfIdle() override { beast::get_lowest_layer(ws_).socket().close(); }

private:
    struct Outgoing {
        std::vector<uint8_t> Bytes;
        std::optional<int32_t> CloseCode;
    };

    void Forget() {
        if (id_ != 0) state_.Core.Gateway().OnClosed(id_);
        id_ = 0;
    }

    void Refuse(const GatewayHandshake& answer, unsigned version) {
        auto response = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.Status), version);
        response->set(http::field::server, "cardbattle-server");
        response->set(http::field::content_type, "application/json");
        response->body() = answer.Body;
        response->keep_alive(false);
        response->prepare_payload();
        http::async_write(ws_.next_layer(), *response, [self = this->shared_from_this(), response](beast::error_code, std::size_t) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_send, ignored);
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    void Read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->Forget();  // closed by the peer, too big (1009 sent), or dropped
            const bool text = self->ws_.got_text();
            const auto data = self->buffer_.data();
            std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data.data()), static_cast<const uint8_t*>(data.data()) + data.size());
            self->buffer_.consume(self->buffer_.size());
            if (self->id_ != 0) {
                if (text) {
                    self->state_.Core.Gateway().OnText(self->id_);
                } else {
                    self->state_.Core.Gateway().OnBinary(self->id_, bytes);
                }
            }
            if (!self->closing_) self->Read();
        });
    }

    void Queue(Outgoing message) {
        if (closing_) return;
        if (message.CloseCode) closing_ = true;
        queuedBytes_ += message.Bytes.size();
        if (!message.CloseCode && queuedBytes_ > kMaxQueuedBytes) return DropSlowReader();
        outbox_.push_back(std::move(message));
        if (outbox_.size() == 1) WriteNext();
    }

    // The reader takes its messages slower than they come: what waits is dropped, the gateway
    // lets go of the connection, and the close follows the write in flight; if the reader does
    // not take even that in time, the socket is closed.
    void DropSlowReader() {
        log::Info("[BackendServer] Dropping a realtime connection whose reader is too slow");
        Forget();
        closing_ = true;
        while (outbox_.size() > 1) {
            queuedBytes_ -= outbox_.back().Bytes.size();
            outbox_.pop_back();
        }
        outbox_.push_back(Outgoing{{}, kSlowReaderCloseCode});
        if (outbox_.size() == 1) WriteNext();
        dropTimer_.expires_after(kSlowReaderGrace);
        dropTimer_.async_wait([self = this->shared_from_this()](beast::error_code error) {
            if (error) return;
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    void WriteNext() {
        if (outbox_.empty()) return;
        Outgoing& next = outbox_.front();
        auto self = this->shared_from_this();
        if (next.CloseCode) {
            ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(*next.CloseCode)),
                            [self](beast::error_code) {
                                self->outbox_.clear();
                                self->dropTimer_.cancel();
                            });
            return;
        }
        ws_.async_write(asio::buffer(next.Bytes), [self](beast::error_code error, std::size_t) {
            if (error) {
                self->outbox_.clear();
                return;
            }
            self->queuedBytes_ -= self->outbox_.front().Bytes.size();
            self->outbox_.pop_front();
            self->WriteNext();
        });
    }

    websocket::stream<Stream> ws_;
    ServerState& state_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> outbox_;
    std::size_t queuedBytes_ = 0;
    asio::steady_timer dropTimer_;
    int64_t id_ = 0;
    bool closing_ = false;
};

// One connection: reads requests one after the other (keep-alive), answers each through the
// core and carries out the answer's delivery.
template <class Stream>
class Session : public ISession, public std::enable_shared_from_this<Session<Stream>> {
public:
    // A refused session reads one request and answers it 503 SERVER_BUSY (the server holds
    // the most connections it takes), then closes.
    Session(Stream stream, ServerState& state, bool refused)
        : stream_(std::move(stream)), state_(state), timer_(Executor()), refused_(refused) {
        state_.Sessions.insert(this);
    }
    ~Session() override {
        state_.Sessions.erase(this);
        if (state_.Stopping && state_.Sessions.empty() && state_.OnIdle) state_.OnIdle();
    }

    void Start() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Read();
        } else {
            beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
            stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code error) {
                if (!error) self->Read();
            });
        }
    }

    void StopIfIdle() override {
        if (!busy_) beast::get_lowest_layer(stream_).socket().close();
    }

private:
    asio::any_io_executor Executor() { return beast::get_lowest_layer(stream_).get_executor(); }

    void Read() {
        if (state_.Stopping) return;
        parser_.emplace();
        parser_->body_limit(state_.MaxBodyBytes);
        beast::get_lowest_layer(stream_).expires_after(refused_ ? std::chrono::seconds(5) : kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            self->OnRead(error);
        });
    }

    void OnRead(beast::error_code error) {
        if (error == http::error::body_limit) {
            busy_ = true;
            const auto& head = parser_->get();
            Send(ListenerRefusal(state_, head.method_string(), head.target(), 413, "REQUEST_BODY_TOO_LARGE",
                                 "The request body is over 2 MB."),
                 head.version(), false);
            return;
        }
        if (error) return;  // closed, timed out or not HTTP: the connection ends
        busy_ = true;
        auto message = parser_->release();
        if (refused_) {
            Send(ListenerRefusal(state_, message.method_string(), message.target(), 503, "SERVER_BUSY",
                                 "The server holds the most connections it takes; try again later."),
                 message.version(), false);
            return;
        }
        if (websocket::is_upgrade(message) && message.target() == "/ws") {
            // The connection becomes the gateway's: this session ends here.
            beast::get_lowest_layer(stream_).expires_never();
            std::make_shared<WsSession<Stream>>(std::move(stream_), state_)->Start(std::move(message));
            return;
        }
        const bool keepAlive = message.keep_alive() && !state_.Stopping;
        const unsigned version = message.version();
        // Reads are answered at once from what is committed; anything that may write waits for
        // the next grouped commit.
        const bool read = message.method() == http::verb::get && !message.target().starts_with("/_test/");
        if (read) return Deliver(state_.Core.Handle(ToBackendRequest(message)), version, keepAlive);
        state_.Submit(ToBackendRequest(message), [self = this->shared_from_this(), version, keepAlive](BackendAnswer answer) {
            self->Deliver(std::move(answer), version, keepAlive);
        });
    }

    void Deliver(BackendAnswer answer, unsigned version, bool keepAlive) {
        switch (answer.Delivery) {
            case BackendDelivery::ExitAfterCommit:
                std::fflush(nullptr);
                std::_Exit(0);
            case BackendDelivery::Hold:
                beast::get_lowest_layer(stream_).expires_never();
                timer_.expires_after(std::chrono::milliseconds(answer.HoldMilliseconds));
                timer_.async_wait([self = this->shared_from_this(), answer = std::move(answer), version, keepAlive](beast::error_code) {
                    self->Send(answer, version, keepAlive);
                });
                return;
            case BackendDelivery::CloseHalfway:
                SendHalf(answer, version);
                return;
            case BackendDelivery::Normal:
                Send(answer, version, keepAlive);
                return;
        }
    }

    void Send(const BackendAnswer& answer, unsigned version, bool keepAlive) {
        auto response = std::make_shared<http::response<http::vector_body<uint8_t>>>(ToResponse(answer, version, keepAlive));
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(60));
        http::async_write(stream_, *response, [self = this->shared_from_this(), response](beast::error_code error, std::size_t) {
            self->busy_ = false;
            if (error || !response->keep_alive() || self->state_.Stopping) {
                self->Close();
                return;
            }
            self->Read();
        });
    }

    // The head and half the body, then the connection closes.
    void SendHalf(const BackendAnswer& answer, unsigned version) {
        auto response = ToResponse(answer, version, false);
        auto text = std::make_shared<std::string>();
        std::ostringstream head;
        head << response.base();
        *text = head.str();
        text->append(reinterpret_cast<const char*>(answer.Body.data()), answer.Body.size() / 2);
        asio::async_write(stream_, asio::buffer(*text), [self = this->shared_from_this(), text](beast::error_code, std::size_t) {
            self->busy_ = false;
            self->Close();
        });
    }

    void Close() {
        beast::error_code ignored;
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        } else {
            beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
        beast::get_lowest_layer(stream_).socket().close(ignored);
    }

    Stream stream_;
    ServerState& state_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::vector_body<uint8_t>>> parser_;
    bool refused_ = false;
    bool busy_ = false;
};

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
    void Accept() {
        acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
            if (state_.Stopping || error == asio::error::operation_aborted) return;  // closed on stop
            if (error) {
                // Out of descriptors (or another passing fault): wait, then accept again.
                if (delay_ == std::chrono::milliseconds(0)) log::Warning("[BackendServer] accept failed: " + error.message());
                delay_ = std::clamp(delay_ * 2, kAcceptBackoffFirst, kAcceptBackoffMost);
                backoff_.expires_after(delay_);
                backoff_.async_wait([this](beast::error_code e) {
                    if (!e && !state_.Stopping) Accept();
                });
                return;
            }
            delay_ = std::chrono::milliseconds(0);
            const bool refused = state_.Sessions.size() >= state_.MaxConnections;
            if (tls_) {
                std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                    beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls_), state_, refused)
                    ->Start();
            } else {
                std::make_shared<Session<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), state_, refused)->Start();
            }
            Accept();
        });
    }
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

bool IsLoopbackHost(const std::string& host) { return host == "127.0.0.1" || host == "localhost"; }

}  // namespace

bool ParseServerOptions(const std::vector<std::string>& args, ServerProgramOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--port") {
            if (!value(text)) return false;
            char* end = nullptr;
            const long port = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || port < 0 || port > 65535) {
                error = "--port must be 0 to 65535, not \"" + text + "\"";
                return false;
            }
            options.Port = static_cast<int>(port);
        } else if (arg == "--max-connections") {
            if (!value(text)) return false;
            char* end = nullptr;
            const long count = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || count < 1 || count > 1'000'000) {
                error = "--max-connections must be 1 to 1000000, not \"" + text + "\"";
                return false;
            }
            options.MaxConnections = static_cast<std::size_t>(count);
        } else if (arg == "--commit-each") {
            options.CommitEach = true;
        } else if (arg == "--help" || arg == "-h") {
            options.Help = true;
            return true;
        } else if (arg == "--data") {
            if (!value(options.DataDir)) return false;
        } else if (arg == "--content") {
            if (!value(options.ContentDir)) return false;
        } else if (arg == "--host") {
            if (!value(text)) return false;
            if (!IsLoopbackHost(text)) {
                error = "cardbattle-server serves loopback only (--host 127.0.0.1); it is for development and tests";
                return false;
            }
        } else if (arg == "--plain") {
            options.Plain = true;
        } else if (arg == "--test-control") {
            options.TestControl = true;
        } else if (arg == "--verbose") {
            options.Verbose = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (options.DataDir.empty()) {
        error = "--data DIR is required";
        return false;
    }
    return true;
}

namespace {

const char* const kUsage =
    "usage: cardbattle-server --port P --data DIR [--content DIR] [--plain] [--test-control] [--verbose]\n"
    "                         [--max-connections N] [--help]\n";

const char* const kHelp =
    "cardbattle-server: the local development backend, on 127.0.0.1 only (for development and tests).\n"
    "  --port P             the port (0 takes a free one)\n"
    "  --data DIR           the data folder: backend.db, tls/ (made private, 0700, on first start)\n"
    "  --content DIR        the content build to serve (default: the build's content/)\n"
    "  --plain              HTTP instead of HTTPS\n"
    "  --test-control       serve the /_test/ routes\n"
    "  --verbose            a line per answer: method, route, status\n"
    "  --max-connections N  connections served at once (default 1024); past it, 503 SERVER_BUSY\n"
    "  --commit-each        one commit per writing request instead of grouped commits (to compare)\n"
    "  --help               this text\n";

std::string Mode(std::filesystem::perms perms) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(perms & std::filesystem::perms::mask));
    return text;
}

bool OpenToOthers(std::filesystem::perms mode) {
    using std::filesystem::perms;
    return (mode & (perms::group_read | perms::group_write | perms::others_read | perms::others_write)) != perms::none;
}

// The data folder: made 0700 when missing; an existing folder or database that other users
// can read is refused, since the database holds every account and the TLS key sits beside it.
void PrepareDataFolder(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::exists(dir, error)) {
        if (!fs::create_directories(dir, error) && error) {
            throw std::runtime_error("cannot make the data folder " + dir.string() + ": " + error.message());
        }
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, error);
        if (error) throw std::runtime_error("cannot make the data folder " + dir.string() + " private: " + error.message());
    }
    if (!fs::is_directory(dir, error)) throw std::runtime_error("the data folder " + dir.string() + " is not a folder");
    const auto folderMode = fs::status(dir, error).permissions();
    if (OpenToOthers(folderMode)) {
        throw std::runtime_error("the data folder " + dir.string() + " is open to other users (mode " + Mode(folderMode) +
                                 "); make it private first: chmod 700 " + dir.string());
    }
    const fs::path database = dir / "backend.db";
    if (fs::exists(database, error)) {
        const auto databaseMode = fs::status(database, error).permissions();
        if (OpenToOthers(databaseMode)) {
            throw std::runtime_error("the database " + database.string() + " is open to other users (mode " + Mode(databaseMode) +
                                     "); make it private first: chmod 600 " + database.string());
        }
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        throw std::runtime_error("the data folder " + dir.string() + " is not writable: " + std::strerror(errno));
    }
}

// One server per data folder: an exclusive lock on DIR/backend.lock, held while the process
// lives (the kernel lets go of it however the process ends). The file names the holder's pid.
int LockDataFolder(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "backend.lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (cause == EWOULDBLOCK) {
            std::string pid = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string("unknown");
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            throw std::runtime_error("the data folder " + dir.string() + " is served by another cardbattle-server (pid " + pid + ")");
        }
        throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(cause));
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int cause = errno;
        ::close(fd);
        throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(cause));
    }
    return fd;  // kept open (and locked) until the process ends
}

}  // namespace

int RunServerProgram(int argc, char** argv) {
    ServerProgramOptions options;
    std::string error;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "cardbattle-server: " << error << "\n" << kUsage;
        return 2;
    }
    if (options.Help) {
        std::cout << kHelp;
        return 0;
    }
    // Whatever the server makes (database, its journal, the TLS files) is its user's alone.
    ::umask(077);
    if (!options.Verbose) {
        log::SetSink([](log::Level level, std::string_view message) {
            if (level != log::Level::Info) std::cerr << log::LevelName(level) << ' ' << message << '\n';
        });
    }
    // Each step names what it works on, so a failure to start says which port, folder or file
    // and why.
    std::string step;
    try {
        const std::filesystem::path dataDir(options.DataDir);
        step = "data folder " + options.DataDir;
        PrepareDataFolder(dataDir);
        LockDataFolder(dataDir);
        const std::string contentDir = options.ContentDir.empty() ? CB_BACKEND_CONTENT_DIR : options.ContentDir;
        step = "content " + contentDir;
        const BackendContent content = BackendContent::Load(contentDir);
        log::Info("[BackendServer] Serving table version " + std::to_string(content.SpecVersion) + " and language version " +
                  std::to_string(content.LanguageVersion));
        step = "database " + (dataDir / "backend.db").string();
        auto store = BackendStore::Open(dataDir / "backend.db");
        SystemBackendClock clock;
        BackendOptions coreOptions;
        coreOptions.TestControl = options.TestControl;
        BackendCore core(*store, content, clock, coreOptions);

        asio::io_context io(1);
        std::unique_ptr<asio::ssl::context> tls;
        if (!options.Plain) {
            step = "TLS files in " + (dataDir / "tls").string();
            const TlsFiles files = TlsCertificate::Ensure(options.DataDir);
            tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
            tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
            tls->use_certificate_chain_file(files.Certificate.string());
            tls->use_private_key_file(files.Key.string(), asio::ssl::context::pem);
        }
        ServerState state{core, *store, io.get_executor(), coreOptions.MaxBodyBytes, options.MaxConnections, false, {}, {}, {}, false};
        state.Grouped = !options.CommitEach;
        step = "port 127.0.0.1:" + std::to_string(options.Port);
        Listener listener(io, state, tls.get(), tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                                             static_cast<unsigned short>(options.Port)));
        listener.Accept();
        step.clear();

        // Sessions expire on server time: open realtime connections are checked once a second.
        asio::steady_timer sessionCheck(io);
        std::function<void()> checkSessions = [&] {
            sessionCheck.expires_after(std::chrono::seconds(1));
            sessionCheck.async_wait([&](beast::error_code e) {
                if (e || state.Stopping) return;
                core.Gateway().CheckSessions();
                checkSessions();
            });
        };
        checkSessions();

        asio::steady_timer grace(io);
        asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&](beast::error_code, int) {
            log::Info("[BackendServer] Stopping");
            state.Stopping = true;
            listener.Close();
            sessionCheck.cancel();
            state.OnIdle = [&io] { io.stop(); };
            std::vector<ISession*> sessions(state.Sessions.begin(), state.Sessions.end());
            for (ISession* session : sessions) session->StopIfIdle();
            if (state.Sessions.empty()) io.stop();
            grace.expires_after(kStopGrace);
            grace.async_wait([&io](beast::error_code e) {
                if (!e) io.stop();
            });
        });
        std::cout << "cardbattle-server listening on " << (options.Plain ? "http" : "https") << "://127.0.0.1:"
                  << listener.Port() << std::endl;
        io.run();
        store->Close();
        log::Info("[BackendServer] Stopped");
        return 0;
    } catch (const std::exception& failure) {
        if (step.empty()) {
            std::cerr << "cardbattle-server: failed: " << failure.what() << "\n";
        } else {
            std::cerr << "cardbattle-server: cannot start (" << step << "): " << failure.what() << "\n";
        }
        return 1;
    }
}

}  // namespace cb::backend
