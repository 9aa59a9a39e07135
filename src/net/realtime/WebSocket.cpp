#include "net/realtime/WebSocket.h"

#include <stdexcept>

#include "net/common/NetErrors.h"
#include "net/logging/NetLogger.h"
#include "net/realtime/RealtimeWaits.h"
#include "net/realtime/WebSocketDispatcher.h"
#include "platform/async/OperationCanceledException.h"

namespace cb::net {

namespace {

std::string Scheme(const std::string& url) {
    const std::size_t colon = url.find("://");
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// Starts one operation of the port and gives the task of its error text ("" on success). Only
// the callback holds the completion source: a port that drops the operation unfinished cancels
// the wait instead of leaving it pending for ever.
template <class Start>
async::Task<std::string> WhenCalled(Start&& start) {
    async::CompletionSource<std::string> done;
    async::Task<std::string> wait = done.Task();
    start(io::WebSocketDone([done = std::move(done)](const std::string& error) mutable { done.TrySetResult(error); }));
    return wait;
}

struct Received {
    std::string Error;
    io::WebSocketReceiveResult Result;
};

async::Task<std::string> AwaitConnect(io::IWebSocketClient& socket, const std::string& url,
                                      const std::vector<io::WebRequestHeader>& headers, double keepAlive) {
    async::Task<std::string> wait = WhenCalled(
        [&](io::WebSocketDone callback) { socket.Connect(url, headers, keepAlive, std::move(callback)); });
    co_return co_await wait;
}

async::Task<Received> AwaitReceive(io::IWebSocketClient& socket, std::span<uint8_t> buffer) {
    async::CompletionSource<Received> done;
    async::Task<Received> wait = done.Task();
    socket.Receive(buffer, [done = std::move(done)](const std::string& error, const io::WebSocketReceiveResult& result) mutable {
        done.TrySetResult(Received{error, result});
    });
    co_return co_await wait;
}

async::Task<std::string> AwaitSend(io::IWebSocketClient& socket, std::vector<uint8_t> payload, bool isText) {
    async::Task<std::string> wait = WhenCalled(
        [&](io::WebSocketDone callback) { socket.Send(std::move(payload), isText, std::move(callback)); });
    co_return co_await wait;
}

async::Task<void> AwaitClose(io::IWebSocketClient& socket, bool outputOnly, int32_t code, std::string reason) {
    async::Task<std::string> wait = WhenCalled([&](io::WebSocketDone callback) {
        if (outputOnly) {
            socket.CloseOutput(code, reason, std::move(callback));
        } else {
            socket.Close(code, reason, std::move(callback));
        }
    });
    const std::string error = co_await wait;
    if (!error.empty()) throw std::runtime_error(error);
}

// Runs the work and notes whether it failed, without failing itself.
async::Task<void> NoteFailure(async::Task<void> work, std::shared_ptr<bool> failed) {
    try {
        co_await work;
    } catch (...) {
        *failed = true;
    }
}

}  // namespace

WebSocket::WebSocket(const std::string& url, std::vector<io::WebRequestHeader> headers, io::IWebSocketFacility& facility)
    : uri_(url), headers_(std::move(headers)), facility_(facility) {
    const std::string scheme = Scheme(url);
    if (scheme != "ws" && scheme != "wss") throw ArgumentError("Unsupported protocol: " + scheme, "url");
}

WebSocket::~WebSocket() = default;

WebSocketState WebSocket::State() const {
    if (!socket_) return WebSocketState::Closed;
    switch (socket_->State()) {
        case io::WebSocketClientState::Connecting:
            return WebSocketState::Connecting;
        case io::WebSocketClientState::Open:
            return WebSocketState::Open;
        case io::WebSocketClientState::CloseSent:
        case io::WebSocketClientState::CloseReceived:
            return WebSocketState::Closing;
        default:
            return WebSocketState::Closed;
    }
}

void WebSocket::EnqueueEvent(std::function<void()> action) {
    WebSocketDispatcher::RunOnMainThread([action = std::move(action)] {
        try {
            action();
        } catch (const std::exception& failure) {
            NetLogger::LogError(LogTag, failure.what());
        } catch (...) {
            NetLogger::LogError(LogTag, "unknown failure");
        }
    });
}

async::Task<void> WebSocket::Connect() {
    auto self = shared_from_this();
    tokenSource_ = std::make_unique<async::CancellationTokenSource>();
    if (cancelRequested_) tokenSource_->Cancel();
    const async::CancellationToken token = tokenSource_->Token();
    socket_ = facility_.CreateClient();
    async::CancellationRegistration abort = token.Register([this] {
        if (socket_) socket_->Abort();
    });

    bool opened = false;
    std::string failure;
    if (!token.IsCancellationRequested()) {
        try {
            async::Task<std::string> connecting = AwaitConnect(*socket_, uri_, headers_, KeepAliveIntervalSeconds);
            failure = co_await connecting;
            opened = failure.empty() && !token.IsCancellationRequested();
            if (token.IsCancellationRequested()) failure.clear();
        } catch (...) {
            failure.clear();  // the port dropped the operation: a cancellation
        }
    }
    if (opened) {
        wasOpened_ = true;
        EnqueueEvent([this] { OnOpen.Raise(); });
        async::Task<void> receiving = ReceiveLoop();
        co_await receiving;
    } else {
        closeCode_ = WebSocketCloseCode::Abnormal;
        if (!failure.empty()) EnqueueEvent([this, failure] { OnError.Raise(failure); });
        EnqueueEvent([this] { OnClose.Raise(WebSocketCloseCode::Abnormal); });
    }
    abort.Dispose();
    tokenSource_->Cancel();
    socket_.reset();
}

async::Task<void> WebSocket::ReceiveLoop() {
    const async::CancellationToken token = tokenSource_->Token();
    WebSocketCloseCode closeCode = WebSocketCloseCode::Abnormal;
    std::vector<uint8_t> buffer(ReceiveBufferBytes);
    const auto limit = static_cast<std::size_t>(std::max<int32_t>(MaxMessageBytes, 0));
    std::string failure;
    bool cancelled = false;
    // Closes and leaves: the peer's close answered with 1000, or 1009 for a message too big.
    bool leave = false;
    std::optional<WebSocketCloseCode> closeWith;
    try {
        while (!leave && socket_ &&
               (socket_->State() == io::WebSocketClientState::Open || socket_->State() == io::WebSocketClientState::CloseSent)) {
            async::Task<Received> first = AwaitReceive(*socket_, buffer);
            Received chunk = co_await first;
            token.ThrowIfCancellationRequested();
            if (!chunk.Error.empty()) throw std::runtime_error(chunk.Error);
            if (chunk.Result.Type == io::WebSocketMessageType::Close) {
                closeCode = chunk.Result.CloseStatus ? WebSocketHelpers::ParseCloseCodeEnum(*chunk.Result.CloseStatus)
                                                     : WebSocketCloseCode::NoStatus;
                closeWith = WebSocketCloseCode::Normal;
                break;
            }
            const bool isText = chunk.Result.Type == io::WebSocketMessageType::Text;
            if (chunk.Result.Count > limit) {
                closeCode = WebSocketCloseCode::TooBig;
                closeWith = WebSocketCloseCode::TooBig;
                break;
            }
            if (chunk.Result.EndOfMessage) {
                std::vector<uint8_t> message(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(chunk.Result.Count));
                EnqueueEvent([this, message = std::move(message), isText] { OnMessage.Raise(message, isText); });
                continue;
            }
            std::vector<uint8_t> assembled(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(chunk.Result.Count));
            while (true) {
                async::Task<Received> next = AwaitReceive(*socket_, buffer);
                chunk = co_await next;
                token.ThrowIfCancellationRequested();
                if (!chunk.Error.empty()) throw std::runtime_error(chunk.Error);
                if (chunk.Result.Type == io::WebSocketMessageType::Close) {
                    closeCode = chunk.Result.CloseStatus ? WebSocketHelpers::ParseCloseCodeEnum(*chunk.Result.CloseStatus)
                                                         : WebSocketCloseCode::NoStatus;
                    closeWith = WebSocketCloseCode::Normal;
                    leave = true;
                    break;
                }
                if (assembled.size() + chunk.Result.Count > limit) {
                    closeCode = WebSocketCloseCode::TooBig;
                    closeWith = WebSocketCloseCode::TooBig;
                    leave = true;
                    break;
                }
                assembled.insert(assembled.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(chunk.Result.Count));
                if (chunk.Result.EndOfMessage) break;
            }
            if (leave) break;
            EnqueueEvent([this, message = std::move(assembled), isText] { OnMessage.Raise(message, isText); });
        }
    } catch (const std::exception& error) {
        if (async::IsCancellation(std::current_exception())) {
            cancelled = true;
        } else {
            failure = error.what();
        }
    } catch (...) {
        cancelled = true;
    }
    if (closeWith) {
        async::Task<void> closing = Close(*closeWith);
        co_await closing;
    }
    if (cancelled || !failure.empty()) tokenSource_->Cancel();
    if (!failure.empty()) EnqueueEvent([this, failure] { OnError.Raise(failure); });
    closeCode_ = closeCode;
    EnqueueEvent([this, closeCode] { OnClose.Raise(closeCode); });
}

async::Task<bool> WebSocket::Send(std::vector<uint8_t> data) { return EnqueueSend(std::move(data), false); }

async::Task<bool> WebSocket::SendText(const std::string& message) {
    return EnqueueSend(std::vector<uint8_t>(message.begin(), message.end()), true);
}

async::Task<bool> WebSocket::EnqueueSend(std::vector<uint8_t> data, bool isText) {
    if (data.empty() || State() != WebSocketState::Open) return async::Task<bool>::FromResult(false);
    auto message = std::make_shared<OutgoingMessage>();
    message->Payload = std::move(data);
    message->IsText = isText;
    async::Task<bool> completion = message->Completion.Task();
    if (closingOutput_) {
        message->Completion.TrySetResult(false);
    } else if (!isSending_) {
        isSending_ = true;
        sendDrain_.emplace();
        async::Task<void> draining = SendAndDrain(shared_from_this(), message);
        (void)draining;  // runs on; each message's completion tells its sender
    } else {
        sendQueue_.push_back(message);
    }
    return completion;
}

async::Task<void> WebSocket::SendAndDrain(std::shared_ptr<WebSocket> self, std::shared_ptr<OutgoingMessage> current) {
    const async::CancellationToken token = tokenSource_ ? tokenSource_->Token() : async::CancellationToken();
    std::string failure;
    bool cancelled = false;
    try {
        while (true) {
            if (!socket_) throw async::OperationCanceledException("The connection ended.");
            async::Task<std::string> sending = AwaitSend(*socket_, current->Payload, current->IsText);
            const std::string error = co_await sending;
            token.ThrowIfCancellationRequested();
            if (!error.empty()) throw std::runtime_error(error);
            current->Completion.TrySetResult(true);
            if (sendQueue_.empty()) {
                isSending_ = false;
                if (sendDrain_) sendDrain_->TrySetResult();
                co_return;
            }
            current = sendQueue_.front();
            sendQueue_.pop_front();
        }
    } catch (const std::exception& error) {
        if (async::IsCancellation(std::current_exception())) {
            cancelled = true;
        } else {
            failure = error.what();
        }
    } catch (...) {
        cancelled = true;
    }
    current->Completion.TrySetResult(false);
    const std::size_t dropped = sendQueue_.size();
    for (auto& waiting : sendQueue_) waiting->Completion.TrySetResult(false);
    sendQueue_.clear();
    isSending_ = false;
    if (sendDrain_) sendDrain_->TrySetResult();
    if (!cancelled) {
        const std::string text = dropped == 0 ? failure
                                              : failure + " (대기 중이던 전송 메시지 " + std::to_string(dropped) + "건 폐기됨)";
        EnqueueEvent([self, text] { self->OnError.Raise(text); });
    }
}

async::Task<void> WebSocket::Close(WebSocketCloseCode code, const std::string& reason) {
    return StartClose(false, code, reason);
}

async::Task<void> WebSocket::CloseOutput(WebSocketCloseCode code, const std::string& reason) {
    return StartClose(true, code, reason);
}

async::Task<void> WebSocket::StartClose(bool outputOnly, WebSocketCloseCode code, std::string reason) {
    if (!closeInFlight_) {
        closingOutput_ = true;
        closeInFlight_.emplace();
        async::Task<void> work = RunClose(shared_from_this(), outputOnly, code, std::move(reason));
        (void)work;  // runs on; closeInFlight_ completes when it ends
    }
    return closeInFlight_->Task();
}

async::Task<bool> WebSocket::WaitForDrain() {
    if (!isSending_ || !sendDrain_) co_return true;
    async::Task<bool> drained = realtime_detail::CompletesWithin(sendDrain_->Task(), CloseHandshakeTimeoutSeconds);
    co_return co_await drained;
}

async::Task<void> WebSocket::RunClose(std::shared_ptr<WebSocket> self, bool outputOnly, WebSocketCloseCode code,
                                      std::string reason) {
    const io::WebSocketClientState state = socket_ ? socket_->State() : io::WebSocketClientState::None;
    const bool canClose = outputOnly ? state == io::WebSocketClientState::Open
                                     : (state == io::WebSocketClientState::Open || state == io::WebSocketClientState::CloseReceived);
    if (canClose) {
        async::Task<bool> draining = WaitForDrain();
        const bool drained = co_await draining;
        if (!drained) {
            CancelConnection();
        } else if (socket_) {
            async::Task<void> closing = AwaitClose(*socket_, outputOnly, static_cast<int32_t>(code), reason);
            if (outputOnly) {
                bool failed = false;
                try {
                    co_await closing;
                } catch (...) {
                    failed = true;
                }
                if (failed) CancelConnection();
            } else {
                auto failed = std::make_shared<bool>(false);
                async::Task<void> watched = NoteFailure(std::move(closing), failed);
                async::Task<bool> bounded = realtime_detail::CompletesWithin(std::move(watched), CloseHandshakeTimeoutSeconds);
                const bool finished = co_await bounded;
                if (!finished || *failed) CancelConnection();
            }
        }
    }
    if (self->closeInFlight_) self->closeInFlight_->TrySetResult();
}

void WebSocket::CancelConnection() {
    cancelRequested_ = true;
    if (tokenSource_) tokenSource_->Cancel();
}

}  // namespace cb::net
