/*
 * Drives one WebSocket connection over the platform's client, from handshake to close. Connect
 * performs the handshake, stays in the receive loop for the life of the connection and then
 * releases the client; events are raised through the main-thread dispatcher. Sends go out one at a
 * time, with later ones queued, and a close first lets that queue drain. Cancellation is shared:
 * one token aborts the client, and work that ends because of it is not reported as an error.
 */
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
platform::async::Task<std::string> WhenCalled(Start&& start) {
    platform::async::CompletionSource<std::string> done;
    // Taken before done moves into the callback, because afterwards this function has no source to
    // ask.
    platform::async::Task<std::string> wait = done.Task();
    start(platform::io::WebSocketDone([done = std::move(done)](const std::string& error) mutable { done.TrySetResult(error); }));
    return wait;
}

struct Received {
    std::string Error;
    platform::io::WebSocketReceiveResult Result;
};

platform::async::Task<std::string> AwaitConnect(platform::io::IWebSocketClient& socket, const std::string& url,
                                      const std::vector<platform::io::WebRequestHeader>& headers, double keepAlive) {
    platform::async::Task<std::string> wait = WhenCalled(
        [&](platform::io::WebSocketDone callback) { socket.Connect(url, headers, keepAlive, std::move(callback)); });
    co_return co_await wait;
}

// The port writes into the caller's buffer, so the buffer must stay alive and unread until the
// task completes. As in WhenCalled, the callback alone holds the completion source.
platform::async::Task<Received> AwaitReceive(platform::io::IWebSocketClient& socket, std::span<uint8_t> buffer) {
    platform::async::CompletionSource<Received> done;
    platform::async::Task<Received> wait = done.Task();
    socket.Receive(buffer, [done = std::move(done)](const std::string& error, const platform::io::WebSocketReceiveResult& result) mutable {
        done.TrySetResult(Received{error, result});
    });
    co_return co_await wait;
}

platform::async::Task<std::string> AwaitSend(platform::io::IWebSocketClient& socket, std::vector<uint8_t> payload, bool isText) {
    platform::async::Task<std::string> wait = WhenCalled(
        [&](platform::io::WebSocketDone callback) { socket.Send(std::move(payload), isText, std::move(callback)); });
    co_return co_await wait;
}

platform::async::Task<void> AwaitClose(platform::io::IWebSocketClient& socket, bool outputOnly, int32_t code, std::string reason) {
    platform::async::Task<std::string> wait = WhenCalled([&](platform::io::WebSocketDone callback) {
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
platform::async::Task<void> NoteFailure(platform::async::Task<void> work, std::shared_ptr<bool> failed) {
    try {
        co_await work;
    } catch (...) {
        *failed = true;
    }
}

}  // namespace

WebSocket::WebSocket(const std::string& url, std::vector<platform::io::WebRequestHeader> headers, platform::io::IWebSocketFacility& facility)
    : uri_(url), headers_(std::move(headers)), facility_(facility) {
    const std::string scheme = Scheme(url);
    if (scheme != "ws" && scheme != "wss") throw ArgumentError("Unsupported protocol: " + scheme, "url");
}

WebSocket::~WebSocket() = default;

WebSocketState WebSocket::State() const {
    if (!socket_) return WebSocketState::Closed;
    switch (socket_->State()) {
        case platform::io::WebSocketClientState::Connecting:
            return WebSocketState::Connecting;
        case platform::io::WebSocketClientState::Open:
            return WebSocketState::Open;
        case platform::io::WebSocketClientState::CloseSent:
        case platform::io::WebSocketClientState::CloseReceived:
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

platform::async::Task<void> WebSocket::Connect() {
    auto self = shared_from_this();
    tokenSource_ = std::make_unique<platform::async::CancellationTokenSource>();
    // A cancel that came before Connect had no token source to act on; the flag carries it over.
    // The handshake is then skipped, and OnClose is still raised with Abnormal.
    if (cancelRequested_) tokenSource_->Cancel();
    const platform::async::CancellationToken token = tokenSource_->Token();
    socket_ = facility_.CreateClient();
    // Registered before the handshake starts, so that a cancel reaches the client during it as
    // well as during the receive loop.
    platform::async::CancellationRegistration abort = token.Register([this] {
        if (socket_) socket_->Abort();
    });

    bool opened = false;
    std::string failure;
    if (!token.IsCancellationRequested()) {
        try {
            platform::async::Task<std::string> connecting = AwaitConnect(*socket_, uri_, headers_, KeepAliveIntervalSeconds);
            failure = co_await connecting;
            // A handshake that succeeds after a cancel does not count as opened. Its error text is
            // dropped too, so a requested cancel raises OnClose without OnError.
            opened = failure.empty() && !token.IsCancellationRequested();
            if (token.IsCancellationRequested()) failure.clear();
        } catch (...) {
            failure.clear();  // the port dropped the operation: a cancellation
        }
    }
    if (opened) {
        wasOpened_ = true;
        EnqueueEvent([this] { OnOpen.Raise(); });
        // ReceiveLoop sets the close code and raises OnClose itself; only the branch below has to
        // do both here.
        platform::async::Task<void> receiving = ReceiveLoop();
        co_await receiving;
    } else {
        closeCode_ = WebSocketCloseCode::Abnormal;
        if (!failure.empty()) EnqueueEvent([this, failure] { OnError.Raise(failure); });
        EnqueueEvent([this] { OnClose.Raise(WebSocketCloseCode::Abnormal); });
    }
    // The registration goes first: otherwise the cancel on the next line would abort a client that
    // has already finished. That cancel tells a send still in progress that the connection is
    // over.
    abort.Dispose();
    tokenSource_->Cancel();
    socket_.reset();
}

platform::async::Task<void> WebSocket::ReceiveLoop() {
    const platform::async::CancellationToken token = tokenSource_->Token();
    WebSocketCloseCode closeCode = WebSocketCloseCode::Abnormal;
    std::vector<uint8_t> buffer(ReceiveBufferBytes);
    // A negative setting becomes 0, which refuses every message with content. Cast directly, -1
    // would turn into the largest size and lift the limit.
    const auto limit = static_cast<std::size_t>(std::max<int32_t>(MaxMessageBytes, 0));
    std::string failure;
    bool cancelled = false;
    // Closes and leaves: the peer's close answered with 1000, or 1009 for a message too big.
    bool leave = false;
    std::optional<WebSocketCloseCode> closeWith;
    try {
        // CloseSent stays in the loop because the peer may still send data, and its own close,
        // after this side has closed its output.
        while (!leave && socket_ &&
               (socket_->State() == platform::io::WebSocketClientState::Open || socket_->State() == platform::io::WebSocketClientState::CloseSent)) {
            platform::async::Task<Received> first = AwaitReceive(*socket_, buffer);
            Received chunk = co_await first;
            // Checked before the error text: an aborted receive may also report an error, and a
            // requested cancel must not end in OnError.
            token.ThrowIfCancellationRequested();
            if (!chunk.Error.empty()) throw std::runtime_error(chunk.Error);
            if (chunk.Result.Type == platform::io::WebSocketMessageType::Close) {
                // The peer's code goes to OnClose, while the answer is Normal whatever that code
                // was; a close without a status is reported as NoStatus.
                closeCode = chunk.Result.CloseStatus ? WebSocketHelpers::ParseCloseCodeEnum(*chunk.Result.CloseStatus)
                                                     : WebSocketCloseCode::NoStatus;
                closeWith = WebSocketCloseCode::Normal;
                break;
            }
            const bool isText = chunk.Result.Type == platform::io::WebSocketMessageType::Text;
            if (chunk.Result.Count > limit) {
                closeCode = WebSocketCloseCode::TooBig;
                closeWith = WebSocketCloseCode::TooBig;
                break;
            }
            // A message that fits in one receive skips the assembling loop. It is copied because
            // the next receive overwrites the buffer.
            if (chunk.Result.EndOfMessage) {
                std::vector<uint8_t> message(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(chunk.Result.Count));
                EnqueueEvent([this, message = std::move(message), isText] { OnMessage.Raise(message, isText); });
                continue;
            }
            std::vector<uint8_t> assembled(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(chunk.Result.Count));
            while (true) {
                platform::async::Task<Received> next = AwaitReceive(*socket_, buffer);
                chunk = co_await next;
                token.ThrowIfCancellationRequested();
                if (!chunk.Error.empty()) throw std::runtime_error(chunk.Error);
                if (chunk.Result.Type == platform::io::WebSocketMessageType::Close) {
                    closeCode = chunk.Result.CloseStatus ? WebSocketHelpers::ParseCloseCodeEnum(*chunk.Result.CloseStatus)
                                                         : WebSocketCloseCode::NoStatus;
                    closeWith = WebSocketCloseCode::Normal;
                    leave = true;
                    break;
                }
                // Tested before the bytes are added, so assembled never exceeds the limit. With a
                // limit of 1,000, 600 + 400 bytes pass and 600 + 401 close the connection with
                // TooBig.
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
        // A cancellation is an expected end and stays silent; another exception leaves its text
        // for OnError. closeCode is still Abnormal in both cases.
        if (platform::async::IsCancellation(std::current_exception())) {
            cancelled = true;
        } else {
            failure = error.what();
        }
    } catch (...) {
        cancelled = true;
    }
    if (closeWith) {
        // Joins a close that is already in flight, if there is one. RunClose deals with a failed
        // close itself, so the events below are still raised.
        platform::async::Task<void> closing = Close(*closeWith);
        co_await closing;
    }
    if (cancelled || !failure.empty()) tokenSource_->Cancel();
    if (!failure.empty()) EnqueueEvent([this, failure] { OnError.Raise(failure); });
    closeCode_ = closeCode;
    EnqueueEvent([this, closeCode] { OnClose.Raise(closeCode); });
}

platform::async::Task<bool> WebSocket::Send(std::vector<uint8_t> data) { return EnqueueSend(std::move(data), false); }

platform::async::Task<bool> WebSocket::SendText(const std::string& message) {
    return EnqueueSend(std::vector<uint8_t>(message.begin(), message.end()), true);
}

platform::async::Task<bool> WebSocket::EnqueueSend(std::vector<uint8_t> data, bool isText) {
    if (data.empty() || State() != WebSocketState::Open) return platform::async::Task<bool>::FromResult(false);
    auto message = std::make_shared<OutgoingMessage>();
    message->Payload = std::move(data);
    message->IsText = isText;
    platform::async::Task<bool> completion = message->Completion.Task();
    // While a close waits for the queue to drain, the socket may still be Open; refusing new
    // messages keeps the drain finite.
    if (closingOutput_) {
        message->Completion.TrySetResult(false);
    } else if (!isSending_) {
        // Set before the drain starts, because SendAndDrain can finish and clear the flag before
        // it returns; set afterwards, the flag would stay true and later messages would wait for
        // ever.
        isSending_ = true;
        sendDrain_.emplace();
        platform::async::Task<void> draining = SendAndDrain(shared_from_this(), message);
        (void)draining;  // runs on; each message's completion tells its sender
    } else {
        sendQueue_.push_back(message);
    }
    return completion;
}

// Sends current, then the queue in order of arrival, with one port operation at a time. self keeps
// the socket alive, as nobody awaits this task.
platform::async::Task<void> WebSocket::SendAndDrain(std::shared_ptr<WebSocket> self, std::shared_ptr<OutgoingMessage> current) {
    const platform::async::CancellationToken token = tokenSource_ ? tokenSource_->Token() : platform::async::CancellationToken();
    std::string failure;
    bool cancelled = false;
    try {
        while (true) {
            if (!socket_) throw platform::async::OperationCanceledException("The connection ended.");
            platform::async::Task<std::string> sending = AwaitSend(*socket_, current->Payload, current->IsText);
            const std::string error = co_await sending;
            token.ThrowIfCancellationRequested();
            if (!error.empty()) throw std::runtime_error(error);
            // isSending_ is still true here, so a sender that reacts at once with another message
            // joins the queue before it is tested for being empty.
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
        if (platform::async::IsCancellation(std::current_exception())) {
            cancelled = true;
        } else {
            failure = error.what();
        }
    } catch (...) {
        cancelled = true;
    }
    // Failure and cancellation both arrive here. If A fails while B and C wait, all three senders
    // get false, and the error text gives 2 discarded messages.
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

platform::async::Task<void> WebSocket::Close(WebSocketCloseCode code, const std::string& reason) {
    return StartClose(false, code, reason);
}

platform::async::Task<void> WebSocket::CloseOutput(WebSocketCloseCode code, const std::string& reason) {
    return StartClose(true, code, reason);
}

platform::async::Task<void> WebSocket::StartClose(bool outputOnly, WebSocketCloseCode code, std::string reason) {
    // There is one close per socket. A later call gets the same task, and its own code, reason and
    // kind are ignored: after CloseOutput, the receive loop's Close sends nothing more.
    if (!closeInFlight_) {
        closingOutput_ = true;
        // Must exist before RunClose starts, which completes it at once when the state allows no
        // close.
        closeInFlight_.emplace();
        platform::async::Task<void> work = RunClose(shared_from_this(), outputOnly, code, std::move(reason));
        (void)work;  // runs on; closeInFlight_ completes when it ends
    }
    return closeInFlight_->Task();
}

// True means that sending has stopped, also after a failed send, since SendAndDrain completes
// sendDrain_ on both ways out.
platform::async::Task<bool> WebSocket::WaitForDrain() {
    if (!isSending_ || !sendDrain_) co_return true;
    platform::async::Task<bool> drained = realtime_detail::CompletesWithin(sendDrain_->Task(), CloseHandshakeTimeoutSeconds);
    co_return co_await drained;
}

platform::async::Task<void> WebSocket::RunClose(std::shared_ptr<WebSocket> self, bool outputOnly, WebSocketCloseCode code,
                                      std::string reason) {
    const platform::io::WebSocketClientState state = socket_ ? socket_->State() : platform::io::WebSocketClientState::None;
    // Closing only the output needs an Open client; a full close may also answer a close already
    // received. In other states nothing is sent and the task just completes.
    const bool canClose = outputOnly ? state == platform::io::WebSocketClientState::Open
                                     : (state == platform::io::WebSocketClientState::Open || state == platform::io::WebSocketClientState::CloseReceived);
    if (canClose) {
        // The connection can end during this wait, so socket_ is tested again before the close.
        platform::async::Task<bool> draining = WaitForDrain();
        const bool drained = co_await draining;
        if (!drained) {
            CancelConnection();
        } else if (socket_) {
            platform::async::Task<void> closing = AwaitClose(*socket_, outputOnly, static_cast<int32_t>(code), reason);
            if (outputOnly) {
                bool failed = false;
                try {
                    co_await closing;
                } catch (...) {
                    failed = true;
                }
                if (failed) CancelConnection();
            } else {
                // Shared rather than local, because after a timeout the watched close runs on and
                // may still write the flag when this coroutine has ended.
                auto failed = std::make_shared<bool>(false);
                platform::async::Task<void> watched = NoteFailure(std::move(closing), failed);
                platform::async::Task<bool> bounded = realtime_detail::CompletesWithin(std::move(watched), CloseHandshakeTimeoutSeconds);
                const bool finished = co_await bounded;
                if (!finished || *failed) CancelConnection();
            }
        }
    }
    // Reached on each path above, so those waiting on closeInFlight_ are released even when the
    // close failed or was not possible.
    if (self->closeInFlight_) self->closeInFlight_->TrySetResult();
}

void WebSocket::CancelConnection() {
    // Remembered for a Connect that has not started yet; with a connection running, the token
    // aborts the client through the registration made in Connect.
    cancelRequested_ = true;
    if (tokenSource_) tokenSource_->Cancel();
}

}  // namespace cb::net
