#pragma once
// Internal to the listener of cardbattle-server: one realtime connection of the gateway "/ws"
// over a stream. The WebSocket templates are the heaviest code of the listener, and those over
// TLS the heaviest of all: the plain form builds in one unit, the TLS form in four (the
// accepted handshake, a refused one, the reads, the writes), each instantiating its share of
// the members defined below the class.

#include <boost/beast/websocket.hpp>

#include <deque>
#include <memory>
#include <optional>

#include "BackendGateway.h"
#include "BackendListener.h"

namespace cb::backend {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// One realtime connection of the gateway "/ws", after its handshake was accepted: reads whole
// messages (above the gateway's wire limit Beast closes with 1009) and hands them to the
// gateway; writes one message or close at a time, in order.
template <class Stream>
class WsSession : public ISession, public IGatewayPeer, public std::enable_shared_from_this<WsSession<Stream>> {
public:
    WsSession(Stream stream, ServerState& state)
        : ws_(std::move(stream)), state_(state), dropTimer_(beast::get_lowest_layer(ws_).get_executor()) {
        state_.AddSession(this);
    }
    ~WsSession() override {
        // Under the core's lock, so the gateway cannot be handing this peer a message meanwhile.
        if (id_ != 0) state_.Locked([this] { state_.Core.Gateway().OnClosed(id_); });
        state_.RemoveSession(this);
    }

    // The handshake: the gateway checks the session first; a refusal is an HTTP answer.
    void Start(http::request<http::vector_body<uint8_t>> upgrade) {
        std::string sessionId;
        if (const auto it = upgrade.find("x-session-id"); it != upgrade.end()) sessionId = std::string(it->value());
        const GatewayHandshake answer = state_.Read([&] { return state_.Core.Gateway().Open(sessionId, *this); });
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
            // The gateway knows the connection from Open on and may have queued a message or a
            // close while the answer was still being written; they go out now, in order.
            self->accepted_ = true;
            self->WriteNext();
            self->Read();
        });
    }

    // The gateway calls these from whichever thread holds the core's lock: the work moves to
    // this connection's strand (and is dropped if the connection is ending).
    void SendBinary(std::vector<uint8_t> message) override {
        OnStrand([message = std::move(message)](WsSession& self) mutable { self.Queue(Outgoing{std::move(message), std::nullopt}); });
    }
    void Close(int32_t code) override {
        OnStrand([code](WsSession& self) {
            self.id_ = 0;  // the gateway has let go of the connection already
            self.Queue(Outgoing{{}, code});
        });
    }
    void StopIfIdle() override {
        OnStrand([](WsSession& self) {
            beast::error_code ignored;
            beast::get_lowest_layer(self.ws_).socket().close(ignored);
        });
    }

private:
    struct Outgoing {
        std::vector<uint8_t> Bytes;
        std::optional<int32_t> CloseCode;
    };

    template <class F>
    void OnStrand(F work) {
        asio::post(beast::get_lowest_layer(ws_).get_executor(), [weak = this->weak_from_this(), work = std::move(work)]() mutable {
            if (const auto self = weak.lock()) work(*self);
        });
    }

    void Forget() {
        if (id_ != 0) state_.Locked([this] { state_.Core.Gateway().OnClosed(id_); });
        id_ = 0;
    }

    void Refuse(const GatewayHandshake& answer, unsigned version);
    // Defined below the class, out of line, so the TLS form can build them in units of their own.
    void Read();

    void Queue(Outgoing message) {
        if (closing_) return;
        if (message.CloseCode) closing_ = true;
        queuedBytes_ += message.Bytes.size();
        if (!message.CloseCode && queuedBytes_ > kMaxQueuedBytes) return DropSlowReader();
        outbox_.push_back(std::move(message));
        if (outbox_.size() == 1 && accepted_) WriteNext();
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
        if (outbox_.size() == 1 && accepted_) WriteNext();
        dropTimer_.expires_after(kSlowReaderGrace);
        dropTimer_.async_wait([self = this->shared_from_this()](beast::error_code error) {
            if (error) return;
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
        });
    }

    void WriteNext();

    websocket::stream<Stream> ws_;
    ServerState& state_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> outbox_;
    std::size_t queuedBytes_ = 0;
    asio::steady_timer dropTimer_;
    int64_t id_ = 0;
    bool closing_ = false;
    // Beast writes nothing on a stream whose handshake has not completed (a close asked for then
    // fails at once and no close frame is ever sent), so the outbox waits for the handshake.
    bool accepted_ = false;
};

template <class Stream>
void WsSession<Stream>::Refuse(const GatewayHandshake& answer, unsigned version) {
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

template <class Stream>
void WsSession<Stream>::Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
        if (error) return self->Forget();  // closed by the peer, too big (1009 sent), or dropped
        const bool text = self->ws_.got_text();
        const auto data = self->buffer_.data();
        std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data.data()), static_cast<const uint8_t*>(data.data()) + data.size());
        self->buffer_.consume(self->buffer_.size());
        if (self->id_ != 0) {
            self->state_.Read([&] {
                if (text) {
                    self->state_.Core.Gateway().OnText(self->id_);
                } else {
                    self->state_.Core.Gateway().OnBinary(self->id_, bytes);
                }
            });
        }
        if (!self->closing_) self->Read();
    });
}

template <class Stream>
void WsSession<Stream>::WriteNext() {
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

}  // namespace cb::backend
