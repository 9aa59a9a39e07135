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

#include <atomic>
#include <chrono>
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
    std::size_t MaxBodyBytes;
    bool Stopping = false;
    std::set<ISession*> Sessions;
    std::function<void()> OnIdle;  // called when stopping and the last session ends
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

BackendAnswer TooLarge() {
    BackendAnswer answer;
    answer.Status = 413;
    answer.Headers["content-type"] = "application/json";
    const std::string body =
        R"({"responseStatus":{"code":413,"message":"The request body is too large.","timestamp":0},"errorInfo":{"path":"","errorType":"REQUEST_BODY_TOO_LARGE","numericCode":null,"exception":"The request body is too large."}})";
    answer.Body.assign(body.begin(), body.end());
    return answer;
}


// One realtime connection of the gateway "/ws", after its handshake was accepted: reads whole
// messages (above the gateway's wire limit Beast closes with 1009) and hands them to the
// gateway; writes one message or close at a time, in order.
template <class Stream>
class WsSession : public ISession, public IGatewayPeer, public std::enable_shared_from_this<WsSession<Stream>> {
public:
    WsSession(Stream stream, ServerState& state) : ws_(std::move(stream)), state_(state) { state_.Sessions.insert(this); }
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
        outbox_.push_back(std::move(message));
        if (outbox_.size() == 1) WriteNext();
    }

    void WriteNext() {
        if (outbox_.empty()) return;
        Outgoing& next = outbox_.front();
        auto self = this->shared_from_this();
        if (next.CloseCode) {
            ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(*next.CloseCode)),
                            [self](beast::error_code) { self->outbox_.clear(); });
            return;
        }
        ws_.async_write(asio::buffer(next.Bytes), [self](beast::error_code error, std::size_t) {
            if (error) {
                self->outbox_.clear();
                return;
            }
            self->outbox_.pop_front();
            self->WriteNext();
        });
    }

    websocket::stream<Stream> ws_;
    ServerState& state_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> outbox_;
    int64_t id_ = 0;
    bool closing_ = false;
};

// One connection: reads requests one after the other (keep-alive), answers each through the
// core and carries out the answer's delivery.
template <class Stream>
class Session : public ISession, public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(Stream stream, ServerState& state) : stream_(std::move(stream)), state_(state), timer_(Executor()) {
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
        beast::get_lowest_layer(stream_).expires_after(kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            self->OnRead(error);
        });
    }

    void OnRead(beast::error_code error) {
        if (error == http::error::body_limit) {
            busy_ = true;
            Send(TooLarge(), 11, false);
            return;
        }
        if (error) return;  // closed, timed out or not HTTP: the connection ends
        busy_ = true;
        auto message = parser_->release();
        if (websocket::is_upgrade(message) && message.target() == "/ws") {
            // The connection becomes the gateway's: this session ends here.
            beast::get_lowest_layer(stream_).expires_never();
            std::make_shared<WsSession<Stream>>(std::move(stream_), state_)->Start(std::move(message));
            return;
        }
        const bool keepAlive = message.keep_alive() && !state_.Stopping;
        const unsigned version = message.version();
        BackendAnswer answer = state_.Core.Handle(ToBackendRequest(message));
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
    bool busy_ = false;
};

class Listener {
public:
    Listener(asio::io_context& io, ServerState& state, asio::ssl::context* tls, tcp::endpoint endpoint)
        : state_(state), tls_(tls), acceptor_(io) {
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
    }

    unsigned short Port() const { return acceptor_.local_endpoint().port(); }
    void Accept() {
        acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
            if (error) return;  // closed on stop
            if (state_.Stopping) return;
            if (tls_) {
                std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                    beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls_), state_)
                    ->Start();
            } else {
                std::make_shared<Session<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), state_)->Start();
            }
            Accept();
        });
    }
    void Close() {
        beast::error_code ignored;
        acceptor_.close(ignored);
    }

private:
    ServerState& state_;
    asio::ssl::context* tls_;
    tcp::acceptor acceptor_;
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
                error = "--port must be 0 to 65535";
                return false;
            }
            options.Port = static_cast<int>(port);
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

int RunServerProgram(int argc, char** argv) {
    static const char* kUsage =
        "usage: cardbattle-server --port P --data DIR [--content DIR] [--plain] [--test-control] [--verbose]\n";
    ServerProgramOptions options;
    std::string error;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "cardbattle-server: " << error << "\n" << kUsage;
        return 2;
    }
    if (!options.Verbose) {
        log::SetSink([](log::Level level, std::string_view message) {
            if (level != log::Level::Info) std::cerr << log::LevelName(level) << ' ' << message << '\n';
        });
    }
    try {
        std::filesystem::create_directories(options.DataDir);
        const std::string contentDir = options.ContentDir.empty() ? CB_BACKEND_CONTENT_DIR : options.ContentDir;
        const BackendContent content = BackendContent::Load(contentDir);
        log::Info("[BackendServer] Serving table version " + std::to_string(content.SpecVersion) + " and language version " +
                  std::to_string(content.LanguageVersion));
        auto store = BackendStore::Open(std::filesystem::path(options.DataDir) / "backend.db");
        SystemBackendClock clock;
        BackendOptions coreOptions;
        coreOptions.TestControl = options.TestControl;
        BackendCore core(*store, content, clock, coreOptions);

        asio::io_context io(1);
        std::unique_ptr<asio::ssl::context> tls;
        if (!options.Plain) {
            const TlsFiles files = TlsCertificate::Ensure(options.DataDir);
            tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
            tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
            tls->use_certificate_chain_file(files.Certificate.string());
            tls->use_private_key_file(files.Key.string(), asio::ssl::context::pem);
        }
        ServerState state{core, coreOptions.MaxBodyBytes, false, {}, {}};
        Listener listener(io, state, tls.get(), tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                                             static_cast<unsigned short>(options.Port)));
        listener.Accept();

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
        std::cerr << "cardbattle-server: cannot start: " << failure.what() << "\n";
        return 1;
    }
}

}  // namespace cb::backend
