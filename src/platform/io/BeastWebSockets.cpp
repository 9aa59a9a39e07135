// Boost 1.74's Asio uses std::exchange and friends without including <utility> under C++20.
#include <utility>

#include "platform/io/BeastWebSockets.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <optional>

namespace cb::platform::io {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Shared between the facility and its clients, so the io_context outlives whichever of them goes
// first.
struct BeastWebSockets::Impl {
    explicit Impl(BeastWebSocketOptions o) : options(std::move(o)) {}
    BeastWebSocketOptions options;
    // The hint of 1 tells Asio that one thread runs the context. Handlers run only inside Poll and
    // Wait, and connection state has no lock, so clients must be used from the thread that polls.
    asio::io_context io{1};
};

namespace {

// After a successful parse Host is not empty and has no IPv6 brackets, Port is made of digits and
// Target starts with a slash.
struct ParsedUrl {
    bool Secure = false;
    std::string Host;
    std::string Port;
    std::string Target;
};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<ParsedUrl> ParseUrl(std::string_view url) {
    ParsedUrl parsed;
    const std::string lower = Lower(url.substr(0, 6));
    std::size_t rest;
    if (lower.rfind("wss://", 0) == 0) {
        parsed.Secure = true;
        rest = 6;
    } else if (lower.rfind("ws://", 0) == 0) {
        rest = 5;
    } else {
        return std::nullopt;
    }
    const std::string_view tail = url.substr(rest);
    const std::size_t slash = tail.find('/');
    const std::string_view authority = tail.substr(0, slash);
    parsed.Target = slash == std::string_view::npos ? std::string("/") : std::string(tail.substr(slash));
    if (authority.empty()) return std::nullopt;
    // An IPv6 address holds colons itself, so its brackets mark where the host ends: "[::1]:8080"
    // gives Host "::1" and Port "8080". After the bracket only a colon may follow.
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parsed.Host = std::string(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            parsed.Port = std::string(authority.substr(close + 2));
        }
    } else {
        const std::size_t colon = authority.rfind(':');
        parsed.Host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) parsed.Port = std::string(authority.substr(colon + 1));
    }
    if (parsed.Host.empty()) return std::nullopt;
    if (parsed.Port.empty()) parsed.Port = parsed.Secure ? "443" : "80";
    for (char c : parsed.Port) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return parsed;
}

bool IsLoopbackHost(const std::string& host) {
    const std::string lower = Lower(host);
    return lower == "127.0.0.1" || lower == "::1" || lower == "localhost";
}

std::string Describe(const beast::error_code& error) { return error.message(); }

// One connection over either stream type; the state lives in a shared object that every
// pending handler keeps, so a client dropped with operations in flight is safe.
class ClientState {
public:
    virtual ~ClientState() = default;
    WebSocketClientState State = WebSocketClientState::None;
    bool Dropped = false;  // the owning client is gone: callbacks are not run any more
};

// Connecting is a chain of handlers: Connect resolves the name, OnResolved opens the TCP
// connection, OnConnected adds TLS for the secure type, and Handshake does the WebSocket upgrade
// and sets Open. The done callback is moved from step to step and runs once, at the step that
// fails or at the end. Objects must be owned by a shared_ptr, because the handlers keep them alive
// through shared_from_this.
template <class Ws>
class Connection final : public ClientState, public std::enable_shared_from_this<Connection<Ws>> {
public:
    // The resolver takes io, and the remaining arguments build the stream: an io_context for the
    // plain type, an io_context and a TLS context for the secure one.
    template <class... Args>
    explicit Connection(asio::io_context& io, Args&&... args) : resolver_(io), ws_(std::forward<Args>(args)...) {}

    void Connect(const ParsedUrl& url, const std::vector<WebRequestHeader>& headers, double keepAliveSeconds,
                 std::size_t readMessageMax, WebSocketDone done) {
        State = WebSocketClientState::Connecting;
        url_ = url;
        ws_.read_message_max(readMessageMax);
        // The decorator runs when the upgrade request is built, after Connect has returned, so it
        // holds its own copy of the headers. As set replaces a field of the same name, the last of
        // several equal names wins.
        ws_.set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
            for (const auto& header : headers) request.set(header.Name, header.Value);
        }));
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(30);
        // With 15 seconds the idle time is 15 * 2000 = 30000 ms, so a ping goes out after 15 quiet
        // seconds. Zero or less turns off both the pings and the idle limit.
        if (keepAliveSeconds > 0) {
            // Beast pings after half the idle time without traffic, and drops the connection when
            // nothing at all arrives for the whole idle time.
            timeout.idle_timeout = std::chrono::milliseconds(static_cast<int64_t>(keepAliveSeconds * 2000.0));
            timeout.keep_alive_pings = true;
        } else {
            timeout.idle_timeout = websocket::stream_base::none();
            timeout.keep_alive_pings = false;
        }
        timeout_ = timeout;
        auto self = this->shared_from_this();
        resolver_.async_resolve(url_.Host, url_.Port,
                                [self, done = std::move(done)](beast::error_code error, tcp::resolver::results_type results) mutable {
                                    if (error) return self->Fail(done, "Cannot resolve host: " + Describe(error));
                                    self->OnResolved(results, std::move(done));
                                });
    }

    // Delivers one piece of a message. The buffer is not copied, so the caller must keep it valid
    // until done runs, and must not start a second read before then.
    void Receive(std::span<uint8_t> buffer, WebSocketReceived done) {
        auto self = this->shared_from_this();
        ws_.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                            [self, done = std::move(done)](beast::error_code error, std::size_t count) {
                                // The owner that done would call back into may be gone, so a
                                // dropped connection ends here without a call.
                                if (self->Dropped) return;
                                WebSocketReceiveResult result;
                                // The peer's orderly close is not treated as an error: done gets
                                // an empty error text and a result of type Close.
                                if (error == websocket::error::closed) {
                                    self->State = WebSocketClientState::Closed;
                                    result.Type = WebSocketMessageType::Close;
                                    result.EndOfMessage = true;
                                    const auto& reason = self->ws_.reason();
                                    // A close frame may carry no code; CloseStatus then stays as
                                    // the result was made.
                                    if (reason.code != websocket::close_code::none) {
                                        result.CloseStatus = static_cast<int32_t>(reason.code);
                                    }
                                    done(std::string(), result);
                                    return;
                                }
                                if (error) {
                                    self->MarkBroken();
                                    done(Describe(error), result);
                                    return;
                                }
                                result.Type = self->ws_.got_text() ? WebSocketMessageType::Text : WebSocketMessageType::Binary;
                                result.Count = count;
                                // False while more of the same message is to come. A 10000-byte
                                // message read into a 4096-byte buffer needs at least three reads,
                                // and only the last one sets this.
                                result.EndOfMessage = self->ws_.is_message_done();
                                done(std::string(), result);
                            });
    }

    void Send(std::vector<uint8_t> data, bool isText, WebSocketDone done) {
        // The write goes on after Send returns, so the handler shares ownership of the bytes.
        // Behind a shared_ptr they also stay at one address when the handler is moved.
        auto payload = std::make_shared<std::vector<uint8_t>>(std::move(data));
        // Sets the type of the message written next, so it must come before async_write. Beast
        // allows one write at a time: callers must wait for done before they send again.
        ws_.text(isText);
        auto self = this->shared_from_this();
        ws_.async_write(asio::buffer(*payload), [self, payload, done = std::move(done)](beast::error_code error, std::size_t) {
            if (self->Dropped) return;
            if (error) self->MarkBroken();
            done(error ? Describe(error) : std::string());
        });
    }

    void Close(int32_t code, const std::string& reason, WebSocketDone done) {
        // Only an open connection becomes CloseSent. Closed follows when the closing handshake
        // completes, or Aborted when it fails.
        if (State == WebSocketClientState::Open) State = WebSocketClientState::CloseSent;
        auto self = this->shared_from_this();
        websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
        ws_.async_close(why, [self, done = std::move(done)](beast::error_code error) {
            if (self->Dropped) return;
            if (!error) {
                self->State = WebSocketClientState::Closed;
            } else {
                self->MarkBroken();
            }
            done(error ? Describe(error) : std::string());
        });
    }

    // Cancels the name lookup and closes the socket without a closing handshake. Pending
    // operations do not finish here: their handlers run with an error in a later Poll or Wait.
    void Abort() {
        beast::error_code ignored;
        resolver_.cancel();
        beast::get_lowest_layer(ws_).socket().close(ignored);
        if (State != WebSocketClientState::Closed) State = WebSocketClientState::Aborted;
    }

private:
    // The common end of the connecting steps. It checks Dropped itself, so the handlers can call
    // it directly on an error.
    void Fail(WebSocketDone& done, const std::string& message) {
        if (Dropped) return;
        MarkBroken();
        done(message);
    }
    // Closed is final: a late error after an orderly close does not turn it into Aborted.
    void MarkBroken() {
        if (State != WebSocketClientState::Closed) State = WebSocketClientState::Aborted;
    }

    void OnResolved(const tcp::resolver::results_type& results, WebSocketDone done) {
        if (Dropped) return;
        auto self = this->shared_from_this();
        // One deadline covers both the TCP connection and the TLS handshake, since it is not
        // renewed between them and is lifted only in Handshake.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(ws_).async_connect(results, [self, done = std::move(done)](beast::error_code error,
                                                                                          tcp::endpoint) mutable {
            if (error) return self->Fail(done, "Cannot connect: " + Describe(error));
            self->OnConnected(std::move(done));
        });
    }

    void OnConnected(WebSocketDone done) {
        if (Dropped) return;
        // This must be if constexpr: the plain stream's next layer has no TLS members, so the
        // other branch would not compile for it.
        if constexpr (std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>) {
            Handshake(std::move(done));
        } else {
            // The server name goes out in the first TLS message, so it must be set before the
            // handshake. Servers with several hosts choose their certificate by it.
            if (!SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), url_.Host.c_str())) {
                return Fail(done, "Cannot set the TLS server name");
            }
            // The context's verify_peer checks the certificate chain; this callback also ties the
            // certificate to the host asked for. Without it a valid certificate of another host
            // would be accepted.
            ws_.next_layer().set_verify_callback(asio::ssl::host_name_verification(url_.Host));
            auto self = this->shared_from_this();
            ws_.next_layer().async_handshake(asio::ssl::stream_base::client,
                                             [self, done = std::move(done)](beast::error_code error) mutable {
                                                 if (error) return self->Fail(done, "TLS handshake failed: " + Describe(error));
                                                 self->Handshake(std::move(done));
                                             });
        }
    }

    void Handshake(WebSocketDone done) {
        // The WebSocket stream has its own timers, set on the next line. The TCP stream's deadline
        // must be off, or it would cut the connection 30 seconds after it was set.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(timeout_);
        auto self = this->shared_from_this();
        const std::string host = url_.Host + ":" + url_.Port;
        ws_.async_handshake(response_, host, url_.Target, [self, done = std::move(done)](beast::error_code error) mutable {
            if (error) {
                std::string message = "WebSocket handshake failed: " + Describe(error);
                // A server that answers 403 instead of upgrading adds " (HTTP 403)" to the
                // message. 101 is the status of a successful upgrade, so it explains nothing and
                // is left out.
                if (self->response_.result_int() != 0 && self->response_.result_int() != 101) {
                    message += " (HTTP " + std::to_string(self->response_.result_int()) + ")";
                }
                return self->Fail(done, message);
            }
            if (self->Dropped) return;
            self->State = WebSocketClientState::Open;
            done(std::string());
        });
    }

    tcp::resolver resolver_;
    Ws ws_;
    ParsedUrl url_;
    websocket::stream_base::timeout timeout_{};
    websocket::response_type response_;
};

using PlainWs = websocket::stream<beast::tcp_stream>;
using SecureWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Chooses the stream type by the address and forwards calls to it. At most one of plain_ and
// secure_ is set, and it stays set after a failure, so State can still report the outcome.
class BeastClient final : public IWebSocketClient {
public:
    explicit BeastClient(std::shared_ptr<BeastWebSockets::Impl> facility) : facility_(std::move(facility)) {}
    // The cancelled operations still complete in a later Poll and keep the connection alive until
    // then. Dropped makes their handlers return without running a callback.
    ~BeastClient() override {
        if (plain_) {
            plain_->Dropped = true;
            plain_->Abort();
        }
        if (secure_) {
            secure_->Dropped = true;
            secure_->Abort();
        }
    }

    WebSocketClientState State() const override {
        if (plain_) return plain_->State;
        if (secure_) return secure_->State;
        return failedEarly_ ? WebSocketClientState::Aborted : WebSocketClientState::None;
    }

    void Connect(const std::string& url, const std::vector<WebRequestHeader>& headers, double keepAliveSeconds,
                 WebSocketDone done) override {
        const std::optional<ParsedUrl> parsed = ParseUrl(url);
        std::string error;
        // A connection object is kept even when its attempt failed, so a new attempt then needs a
        // new client. A refusal below creates none, and the same client may try again.
        if (plain_ || secure_) error = "The client is already connected";
        else if (!parsed) error = "Not a WebSocket address";
        else if (!BeastWebSockets::IsAllowedUrl(url)) error = "Plain ws:// is allowed to a loopback host only";
        if (!error.empty()) {
            failedEarly_ = true;
            // Posted instead of called, so done does not run inside Connect but from Poll or Wait,
            // as it does for network results.
            asio::post(facility_->io, [done = std::move(done), error] { done(error); });
            return;
        }
        const std::size_t max = facility_->options.ReadMessageMax;
        if (parsed->Secure) {
            // Made on the first secure connection, so plain ones never load certificates. On
            // failure MakeTls returns null and leaves the reason in error.
            if (!tls_) tls_ = MakeTls(error);
            if (!tls_) {
                failedEarly_ = true;
                asio::post(facility_->io, [done = std::move(done), error] { done(error); });
                return;
            }
            secure_ = std::make_shared<Connection<SecureWs>>(facility_->io, facility_->io, *tls_);
            secure_->Connect(*parsed, headers, keepAliveSeconds, max, std::move(done));
        } else {
            plain_ = std::make_shared<Connection<PlainWs>>(facility_->io, facility_->io);
            plain_->Connect(*parsed, headers, keepAliveSeconds, max, std::move(done));
        }
    }

    void Receive(std::span<uint8_t> buffer, WebSocketReceived done) override {
        if (plain_) return plain_->Receive(buffer, std::move(done));
        if (secure_) return secure_->Receive(buffer, std::move(done));
        asio::post(facility_->io, [done = std::move(done)] { done("Not connected", {}); });
    }
    void Send(std::vector<uint8_t> data, bool isText, WebSocketDone done) override {
        if (plain_) return plain_->Send(std::move(data), isText, std::move(done));
        if (secure_) return secure_->Send(std::move(data), isText, std::move(done));
        asio::post(facility_->io, [done = std::move(done)] { done("Not connected"); });
    }
    void Close(int32_t code, const std::string& reason, WebSocketDone done) override {
        if (plain_) return plain_->Close(code, reason, std::move(done));
        if (secure_) return secure_->Close(code, reason, std::move(done));
        asio::post(facility_->io, [done = std::move(done)] { done("Not connected"); });
    }
    // Beast sends the close frame and lets the pending read take the peer's close, which is
    // the lone close frame the caller asks for.
    void CloseOutput(int32_t code, const std::string& reason, WebSocketDone done) override {
        Close(code, reason, std::move(done));
    }
    void Abort() override {
        if (plain_) plain_->Abort();
        if (secure_) secure_->Abort();
    }

private:
    std::unique_ptr<asio::ssl::context> MakeTls(std::string& error) {
        try {
            auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
            tls->set_verify_mode(asio::ssl::verify_peer);
            const std::string& file = facility_->options.TrustedCertificatesFile;
            if (file.empty()) {
                // A given file replaces the system's certificate store and is not added to it.
                // Asio's setup calls throw when they fail, and the catch turns that into the error
                // text.
                tls->set_default_verify_paths();
            } else {
                tls->load_verify_file(file);
            }
            return tls;
        } catch (const std::exception& failure) {
            error = std::string("Cannot set up TLS: ") + failure.what();
            return nullptr;
        }
    }

    // Declared first and so destroyed last: the connections below are built on its io_context.
    std::shared_ptr<BeastWebSockets::Impl> facility_;
    std::unique_ptr<asio::ssl::context> tls_;
    std::shared_ptr<Connection<PlainWs>> plain_;
    std::shared_ptr<Connection<SecureWs>> secure_;
    bool failedEarly_ = false;
};

}  // namespace

BeastWebSockets::BeastWebSockets(BeastWebSocketOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {}
BeastWebSockets::~BeastWebSockets() = default;

std::unique_ptr<IWebSocketClient> BeastWebSockets::CreateClient() { return std::make_unique<BeastClient>(impl_); }

void BeastWebSockets::Poll() {
    // Once a context runs out of work it counts as stopped, and poll would then return at once
    // without running newly started operations. Hence the restart before each run.
    impl_->io.restart();
    impl_->io.poll();
}

void BeastWebSockets::Wait(int milliseconds) {
    impl_->io.restart();
    // Sleeps until one handler has run or the time is up; poll then runs whatever else is ready.
    // With no operation pending it returns at once, so Wait is no substitute for a sleep.
    impl_->io.run_one_for(std::chrono::milliseconds(milliseconds));
    impl_->io.poll();
}

bool BeastWebSockets::IsAllowedUrl(std::string_view url) {
    const std::optional<ParsedUrl> parsed = ParseUrl(url);
    if (!parsed) return false;
    return parsed->Secure || IsLoopbackHost(parsed->Host);
}

}  // namespace cb::platform::io
