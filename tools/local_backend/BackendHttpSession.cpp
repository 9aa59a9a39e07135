// The HTTP connections of cardbattle-server and its accept loop.

#include "BackendListener.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <boost/beast/websocket/rfc6455.hpp>

namespace cb::backend {

namespace {

// One connection: reads requests one after the other (keep-alive), answers each through the
// core and carries out the answer's delivery.
template <class Stream>
class Session : public ISession, public std::enable_shared_from_this<Session<Stream>> {
public:
    // A refused session reads one request and answers it 503 SERVER_BUSY (the server holds
    // the most connections it takes), then closes.
    Session(Stream stream, ServerState& state, bool refused)
        : stream_(std::move(stream)), state_(state), timer_(Executor()), refused_(refused) {
        state_.AddSession(this);
    }
    ~Session() override { state_.RemoveSession(this); }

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
        asio::post(Executor(), [weak = this->weak_from_this()] {
            const auto self = weak.lock();
            if (!self || self->busy_) return;
            beast::error_code ignored;
            beast::get_lowest_layer(self->stream_).socket().close(ignored);
        });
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
            StartRealtime(std::move(stream_), std::move(message), state_);
            return;
        }
        const bool keepAlive = message.keep_alive() && !state_.Stopping;
        const unsigned version = message.version();
        // Reads are answered at once from what is committed; anything that may write waits for
        // the next grouped commit.
        const bool read = message.method() == http::verb::get && !message.target().starts_with("/_test/");
        if (read) return Deliver(state_.HandleRead(ToBackendRequest(message)), version, keepAlive);
        // Answered on this connection's strand once the commit thread has made it durable.
        state_.Submit(ToBackendRequest(message), [self = this->shared_from_this(), version, keepAlive](BackendAnswer answer) {
            asio::post(self->Executor(), [self, answer = std::move(answer), version, keepAlive]() mutable {
                self->Deliver(std::move(answer), version, keepAlive);
            });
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

    // The sending side is shut first; what the peer still sends is then read and dropped until
    // it closes too or the linger time is up, and only then is the socket closed.
    void Close() {
        beast::error_code error;
        auto& lowest = beast::get_lowest_layer(stream_);
        lowest.socket().shutdown(tcp::socket::shutdown_send, error);
        if (error) {
            lowest.socket().close(error);
            return;
        }
        lowest.expires_after(kLingerTimeout);
        drained_.resize(16 * 1024);
        Drain();
    }

    void Drain() {
        beast::get_lowest_layer(stream_).async_read_some(
            asio::buffer(drained_), [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                if (!error) return self->Drain();
                beast::error_code ignored;
                beast::get_lowest_layer(self->stream_).socket().close(ignored);
            });
    }

    Stream stream_;
    ServerState& state_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::vector_body<uint8_t>>> parser_;
    std::vector<char> drained_;  // what a closing connection reads and drops
    bool refused_ = false;
    bool busy_ = false;
};

}  // namespace

void Listener::Accept() {
    // Each connection gets a strand of its own: its handlers never run at once, while other
    // connections' run on the pool's other threads.
    acceptor_.async_accept(asio::make_strand(io_), [this](beast::error_code error, tcp::socket socket) {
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
        const bool refused = state_.SessionCount() >= state_.MaxConnections;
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

}  // namespace cb::backend
