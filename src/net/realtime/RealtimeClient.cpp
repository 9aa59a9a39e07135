/*
 * Keeps one realtime connection alive by running a loop that opens a transport, waits for its end
 * and then stops or backs off and tries again. Inbound frames are decoded and routed to a channel
 * or to the general event, while outbound frames go straight to the current transport and are not
 * queued without one. Session changes close or restart the run. A run's cancellation source ends
 * its loop, and a generation counter voids restarts that a later close or restart has overtaken.
 * Events are raised through the main-thread dispatcher.
 */
#include "net/realtime/RealtimeClient.h"

#include <algorithm>
#include <cmath>

#include "net/common/InternalClientConfig.h"
#include "net/common/NetErrors.h"
#include "net/logging/NetLogger.h"
#include "net/realtime/RealtimeFrameCodec.h"
#include "net/realtime/RealtimeMessage.h"
#include "net/realtime/RealtimeWaits.h"
#include "net/realtime/RealtimeWebSocketTransport.h"
#include "net/realtime/WebSocketDispatcher.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Scheduler.h"
#include "platform/io/Hex.h"
#include "platform/io/SecureRandom.h"

namespace cb::net {

namespace {

// The prefix must be given in lower case, since only the text is lowered.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Without a scheduler the clock stands at 0, so CloseCore then measures no elapsed time.
double UnscaledNow() {
    platform::async::Scheduler* scheduler = platform::async::Scheduler::Current();
    return scheduler ? scheduler->NowOf(platform::async::DelayType::Unscaled) : 0.0;
}

}  // namespace

// Catches whatever a subscriber throws and logs it, so a failing handler does not break the
// dispatcher or the connection.
template <class F>
void RealtimeClient::Raise(F action) {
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

std::shared_ptr<RealtimeClient> RealtimeClient::Create(std::shared_ptr<InternalClientConfig> manager,
                                                       RealtimeClientOptions options, RealtimeClientSources sources) {
    if (!manager) throw ArgumentNullError("manager");
    std::shared_ptr<RealtimeClient> client(new RealtimeClient(std::move(manager), options, std::move(sources)));
    std::weak_ptr<RealtimeClient> weak = client;
    if (client->manager_->SessionStore) {
        // Subscribes here and not in the constructor, because a weak pointer needs the finished
        // shared owner. Holding it weakly keeps the session store from prolonging the client's
        // life.
        client->sessionChanged_ = client->manager_->SessionStore->SubscribeChanged(
            [weak](const std::shared_ptr<const SessionInfo>& session) {
                auto self = weak.lock();
                if (!self) return;
                // The id is copied and the client looked up again on the main thread, as it may be
                // gone by then. An empty id stands for no session.
                const std::string next = session ? session->SessionId() : std::string();
                WebSocketDispatcher::RunOnMainThread([weak, next] {
                    if (auto alive = weak.lock()) alive->HandleSessionChanged(&next);
                });
            });
    }
    return client;
}

RealtimeClient::RealtimeClient(std::shared_ptr<InternalClientConfig> manager, RealtimeClientOptions options,
                               RealtimeClientSources sources)
    : manager_(std::move(manager)), options_(options), sources_(std::move(sources)) {
    // Sources given by the caller are kept and only the empty ones get a default. The defaults
    // capture the configuration, not this client.
    if (!sources_.Factory) {
        std::shared_ptr<InternalClientConfig> config = manager_;
        sources_.Factory = [config](const std::string& url, const std::string& sessionId,
                                    const RealtimeClientOptions& transportOptions) -> std::shared_ptr<IRealtimeTransport> {
            platform::io::IWebSocketFacility* facility = config->ClientConfig().WebSockets;
            if (!facility) throw InvalidOperationError("No WebSocket facility is configured.");
            return std::make_shared<RealtimeWebSocketTransport>(url, sessionId, transportOptions, *facility);
        };
    }
    if (!sources_.NewRequestId) {
        sources_.NewRequestId = [] { return platform::io::Hex::EncodeLower(platform::io::SecureRandom::Bytes(16)); };
    }
    if (!sources_.JitterFraction) {
        sources_.JitterFraction = [] {
            uint64_t bits = 0;
            for (uint8_t byte : platform::io::SecureRandom::Bytes(8)) bits = (bits << 8) | byte;
            // Keeps the top 53 bits, the precision of a double, and scales them into the range
            // from 0 up to but not including 1.
            return static_cast<double>(bits >> 11) * 0x1.0p-53;
        };
    }
    if (!sources_.NowUnixMs) {
        std::shared_ptr<InternalClientConfig> config = manager_;
        sources_.NowUnixMs = [config] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(config->UtcNow().time_since_epoch()).count();
        };
    }
}

RealtimeClient::~RealtimeClient() { Dispose(); }

bool RealtimeClient::IsConnected() const { return transport_ && transport_->IsOpen(); }

// Swaps the http scheme for its WebSocket counterpart and drops all trailing slashes, so a base
// url gives the same result with or without them. Any other scheme throws, which inside a run ends
// that run.
std::string RealtimeClient::BuildUrl(const std::string* baseUrl) {
    if (!baseUrl || baseUrl->empty()) throw InvalidOperationError("NetClientManager is not started. Call Startup first.");
    std::string rest;
    std::string scheme;
    if (StartsWithNoCase(*baseUrl, "https://")) {
        scheme = "wss://";
        rest = baseUrl->substr(8);
    } else if (StartsWithNoCase(*baseUrl, "http://")) {
        scheme = "ws://";
        rest = baseUrl->substr(7);
    } else {
        throw ArgumentError("Unsupported base url scheme: " + *baseUrl, "baseUrl");
    }
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    return scheme + rest + RealtimePath;
}

// Doubles the delay per attempt up to the cap: with a base of 2 s and a cap of 30 s, attempts 1 to
// 5 wait 2, 4, 8, 16 and 30 s. Attempts below 1 count as 1, a negative base as 0, and a cap below
// the base is raised to it.
double RealtimeClient::BackoffSeconds(const RealtimeClientOptions& options, int32_t attempt) {
    const double base = std::max(0.0, static_cast<double>(options.ReconnectDelaySeconds));
    const double cap = std::max(base, static_cast<double>(options.MaxReconnectDelaySeconds));
    const double factor = std::ldexp(1.0, std::clamp(attempt - 1, 0, 62));
    return std::min(base * factor, cap);
}

double RealtimeClient::JitteredBackoffSeconds(const RealtimeClientOptions& options, int32_t attempt, double fraction) {
    // A source out of its range is clamped: the wait is never shorter than the plain back-off
    // and never more than a quarter longer.
    const double bounded = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // Jitter is applied after the cap and may exceed it: a capped wait of 30 s can grow to 37.5 s,
    // and 8 s with a fraction of 0.5 becomes 9 s.
    return BackoffSeconds(options, attempt) * (1.0 + MaxJitterFraction * bounded);
}

platform::async::Task<void> RealtimeClient::ConnectAsync() { return ConnectCore(std::nullopt); }

// Callers share the active run's completion. A run already cancelled but still unwinding is not
// reused; a new one takes its place. Restarts pass the generation they were given, so an overtaken
// one does nothing.
platform::async::Task<void> RealtimeClient::ConnectCore(std::optional<int32_t> expectedGeneration) {
    if (disposed_) return platform::async::Task<void>::CompletedTask();
    if (expectedGeneration && *expectedGeneration != restartGeneration_) return platform::async::Task<void>::CompletedTask();
    if (RunActive() && !run_->Cancellation.IsCancellationRequested()) return run_->Done.Task();
    auto run = std::make_shared<Run>();
    run_ = run;
    platform::async::Task<void> running = RunAsync(shared_from_this(), run);
    (void)running;  // runs on; Done completes when it ends
    return run->Done.Task();
}

// Each pass of the loop is the whole life of one transport. The self parameter sits in the
// coroutine frame and keeps the client alive until the run ends.
platform::async::Task<void> RealtimeClient::RunAsync(std::shared_ptr<RealtimeClient> self, std::shared_ptr<Run> run) {
    const platform::async::CancellationToken token = run->Cancellation.Token();
    std::optional<std::string> failure;
    try {
        // The run goes on after the caller of ConnectAsync has returned.
        co_await platform::async::NextFrame(token);
        // Counts the retries since a connection last opened. The streak variables count successive
        // handshake failures separately and drive only the authentication hint.
        int32_t attempt = 0;
        int32_t streak = 0;
        int64_t streakStart = 0;
        bool hintRaised = false;
        while (!token.IsCancellationRequested()) {
            // Url and session are read anew for each attempt, so a retry uses the values of that
            // moment.
            const std::string url = BuildUrl(&manager_->ClientConfig().BaseUrl);
            const auto session = manager_->SessionStore ? manager_->SessionStore->Current() : nullptr;
            const std::string sessionId = session ? session->SessionId() : std::string();
            if (sessionId.empty()) {
                // Without a session, retrying is pointless: the run ends and the flag lets
                // HandleSessionChanged restart it once an id arrives. The flag also keeps the
                // event from being raised again while the wait lasts.
                run->Cancellation.Cancel();
                if (!awaitingReauth_) {
                    awaitingReauth_ = true;
                    Raise([this] { OnAuthenticationLost.Raise(); });
                }
                break;
            }
            // HandleSessionChanged compares against this to tell a new session from the one in
            // use.
            connectedSessionId_ = sessionId;
            awaitingReauth_ = false;
            const int32_t attemptsBefore = attempt;

            std::shared_ptr<IRealtimeTransport> transport = sources_.Factory(url, sessionId, options_);
            IRealtimeTransport* attemptTransport = transport.get();
            Subscription opened = transport->OnOpened.Subscribe([this, attemptTransport] {
                // An opening reported by a transport that has since been replaced or dropped is
                // ignored.
                if (transport_.get() != attemptTransport) return;
                // Gives a pong that comes before the first ping a starting point.
                pingSentAtMs_ = sources_.NowUnixMs();
                Raise([this] { OnConnected.Raise(); });
                platform::async::Task<void> resend = ResendResumeFramesAsync(shared_from_this());
                (void)resend;
            });
            Subscription binary = transport->OnBinary.Subscribe([this](const std::vector<uint8_t>& data) { HandleBinary(data); });
            Subscription error = transport->OnError.Subscribe([this](const std::string& text) {
                Raise([this, text] { OnTransportError.Raise(text); });
            });
            Subscription closed = transport->OnClosed.Subscribe([this, run, attemptTransport, attemptsBefore](int32_t code) {
                const int32_t used = attemptTransport->WasOpened() ? 0 : attemptsBefore;
                // The run is cancelled before OnDisconnected is raised, so a handler that connects
                // again gets a new run and not the one about to end. 1008, the policy violation
                // code, is taken as a lost login.
                if (run->Cancellation.IsCancellationRequested() || code == 1008 || !options_.AutoReconnect) {
                    run->Cancellation.Cancel();
                    if (code == 1008) awaitingReauth_ = true;
                } else if (code == 1003 || (options_.MaxReconnectAttempts > 0 && used >= options_.MaxReconnectAttempts)) {
                    run->Cancellation.Cancel();
                }
                Raise([this, code] { OnDisconnected.Raise(WebSocketHelpers::ParseCloseCodeEnum(code)); });
                if (code == 1008) Raise([this] { OnAuthenticationLost.Raise(); });
            });

            // CloseCore and Dispose reach a transport only through transport_, which is not set
            // yet; a cancellation that came during the setup must therefore be honoured here.
            if (token.IsCancellationRequested()) {
                transport->Cancel();
                break;
            }
            // Must be set before the transport runs, because the opened handler compares against
            // it and the resend sends through it.
            transport_ = transport;
            // Linked to the run, so pinging ends with either the run or this one connection.
            auto ping = std::make_unique<platform::async::CancellationTokenSource>(
                platform::async::CancellationTokenSource::CreateLinkedTokenSource({token}));
            platform::async::Task<void> pinging = PingLoop(self, ping->Token());
            platform::async::Task<void> attemptRun = transport->RunAsync();
            // An exception is swallowed because the close code read below decides what follows.
            try {
                co_await attemptRun;
            } catch (...) {
            }
            // The ping loop is stopped and awaited before the next attempt, so two loops of one
            // run never overlap.
            ping->Cancel();
            try {
                co_await pinging;
            } catch (...) {
            }

            // Dispose or a newer run may have changed the field during the wait, so only this
            // attempt's own transport is cleared.
            if (transport_ == transport) transport_.reset();
            transport->Cancel();

            const int32_t code = transport->CloseCode();
            const bool wasOpened = transport->WasOpened();
            // An opened connection resets the budget. With a maximum of 3, the first try and
            // retries 1, 2 and 3 may fail before the run stops; a maximum of 0 sets no limit.
            const int32_t used = wasOpened ? 0 : attemptsBefore;
            // Code 1006 without an opening is a failed handshake, which may mean a refused
            // session. The hint needs both enough failures in a row and enough time since the
            // first, is raised once per streak, and leaves the retries running.
            if (code == 1006 && !wasOpened) {
                const int64_t now = sources_.NowUnixMs();
                if (++streak == 1) streakStart = now;
                if (!hintRaised && streak >= HandshakeFailureHintThreshold &&
                    static_cast<double>(now - streakStart) >= options_.HandshakeFailureHintMinSeconds * 1000.0) {
                    hintRaised = true;
                    Raise([this] { OnAuthenticationLost.Raise(); });
                }
            } else {
                streak = 0;
                streakStart = 0;
                hintRaised = false;
            }

            if (token.IsCancellationRequested()) break;
            if (code == 1008) {
                awaitingReauth_ = true;
                run->Cancellation.Cancel();
                break;
            }
            // The same conditions as in the closed handler above; change both together, or the
            // run's cancellation and this loop will disagree.
            if (!options_.AutoReconnect || code == 1003 ||
                (options_.MaxReconnectAttempts > 0 && used >= options_.MaxReconnectAttempts)) {
                run->Cancellation.Cancel();
                break;
            }
            attempt = used + 1;
            Raise([this, attempt] { OnReconnecting.Raise(attempt); });
            const double wait = JitteredBackoffSeconds(options_, attempt, sources_.JitterFraction());
            co_await platform::async::Delay(wait, platform::async::DelayType::Unscaled, token);
        }
    } catch (const std::exception& error) {
        // Cancellation is a normal way to end and is not reported; other failures, such as an
        // unusable base url, reach OnTransportError.
        if (!platform::async::IsCancellation(std::current_exception())) failure = error.what();
    } catch (...) {
    }
    if (failure) Raise([this, text = *failure] { OnTransportError.Raise(text); });
    // Completed is set first, so code resumed by Done already sees it. Done succeeds even after a
    // failure, so awaiting ConnectAsync does not tell how the run ended.
    run->Completed = true;
    run->Done.TrySetResult();
}

platform::async::Task<void> RealtimeClient::PingLoop(std::shared_ptr<RealtimeClient> self, platform::async::CancellationToken token) {
    (void)self;  // kept alive while the loop runs
    const double interval = options_.AppPingIntervalSeconds;
    // Written as a negation so that NaN, like zero or a negative interval, turns pinging off.
    if (!(interval > 0)) co_return;
    try {
        while (!token.IsCancellationRequested()) {
            co_await platform::async::Delay(interval, platform::async::DelayType::Unscaled, token);
            // Stamped before the send, so the latency includes the time spent sending.
            pingSentAtMs_ = sources_.NowUnixMs();
            const nlohmann::json ping = {{"op", "ping"}};
            platform::async::Task<bool> sending = SendRawAsync(ping);
            co_await sending;
        }
    } catch (...) {
    }
}

// A frame that cannot be decoded is reported and dropped while the connection stays open. Pongs
// are used up here and reach no subscriber.
void RealtimeClient::HandleBinary(const std::vector<uint8_t>& data) {
    std::optional<RealtimeMessage> message;
    try {
        message.emplace(RealtimeFrameCodec::Decode(data));
    } catch (const std::exception& failure) {
        Raise([this, text = std::string(failure.what())] { OnTransportError.Raise(text); });
        return;
    }
    if (message->Type() == "pong") {
        // A ping at 1000 ms answered at 1045 ms gives 45. A clock set back in between gives 0, not
        // a negative latency.
        latencyMs_ = static_cast<int32_t>(std::clamp<int64_t>(sources_.NowUnixMs() - pingSentAtMs_, 0, INT32_MAX));
        ++pongCount_;
        return;
    }
    Dispatch(*message);
}

// A message goes to its channel or to the general event, not to both; one for a room without a
// registered channel falls back to the general event.
void RealtimeClient::Dispatch(const RealtimeMessage& message) {
    if (!message.ChannelId() || message.ChannelId()->empty()) {
        Raise([this, message] { OnMessage.Raise(message); });
        return;
    }
    std::shared_ptr<RealtimeChannel> channel;
    for (const auto& candidate : channels_) {
        if (candidate->Id() == *message.ChannelId()) channel = candidate;
    }
    if (channel) {
        // The captured shared pointer keeps the channel alive until delivery, even if it is closed
        // meanwhile.
        Raise([channel, message] { channel->Deliver(message); });
    } else {
        Raise([this, message] { OnMessage.Raise(message); });
    }
}

std::shared_ptr<RealtimeChannel> RealtimeClient::Channel(const std::string& channelId) {
    if (channelId.empty()) throw ArgumentError("channelId must not be empty.", "channelId");
    for (const auto& channel : channels_) {
        if (channel->Id() == channelId) return channel;
    }
    // The channel gets a weak reference because the client's list owns it; a strong one would form
    // a cycle.
    auto channel = std::make_shared<RealtimeChannel>(weak_from_this(), channelId);
    channels_.push_back(channel);
    return channel;
}

void RealtimeClient::RemoveChannel(const RealtimeChannel& channel) {
    // Matches by address, not by id, so closing an old channel again cannot remove a newer one for
    // the same room.
    std::erase_if(channels_, [&channel](const std::shared_ptr<RealtimeChannel>& entry) { return entry.get() == &channel; });
}

platform::async::Task<void> RealtimeClient::ResendResumeFramesAsync(std::shared_ptr<RealtimeClient> self) {
    (void)self;  // kept alive while the resend runs
    // Works on a copy, because channels may be added or removed while a send is awaited.
    std::vector<std::pair<std::shared_ptr<RealtimeChannel>, std::shared_ptr<nlohmann::json>>> pending;
    for (const auto& channel : channels_) {
        if (!channel->IsClosed() && channel->ResumeFrame()) pending.emplace_back(channel, channel->ResumeFrame());
    }
    for (auto& [channel, frame] : pending) {
        // Checked again before each send: an earlier await may have let the channel close or its
        // frame be replaced, which the pointer comparison detects.
        if (channel->IsClosed() || channel->ResumeFrame() != frame) continue;
        try {
            // The frame object itself gains the generated "reqId", so every resend repeats it.
            if (frame->is_object() && !(frame->contains("reqId") && (*frame)["reqId"].is_string() &&
                                        !(*frame)["reqId"].get<std::string>().empty())) {
                (*frame)["reqId"] = sources_.NewRequestId();
            }
            platform::async::Task<RealtimeSendResult> sending = SendAsync(*frame);
            co_await sending;
        } catch (const std::exception& failure) {
            Raise([this, text = std::string(failure.what())] { OnTransportError.Raise(text); });
        }
    }
}

platform::async::Task<RealtimeSendResult> RealtimeClient::ConversionFailed(const std::string& message) {
    Raise([this, message] { OnTransportError.Raise(message); });
    return platform::async::Task<RealtimeSendResult>::FromResult(RealtimeSendResult{false, std::nullopt});
}

// Failures come back as a result with the "reqId" in use, so the caller can still match them; only
// a frame that is no object returns without one. A null frame throws.
platform::async::Task<RealtimeSendResult> RealtimeClient::SendAsync(nlohmann::json frame) {
    if (frame.is_null()) throw ArgumentNullError("frame");
    if (!frame.is_object()) {
        Raise([this] { OnTransportError.Raise("Realtime frame must be a JSON object."); });
        co_return RealtimeSendResult{false, std::nullopt};
    }
    std::string reqId;
    // A "reqId" that is empty or not a string counts as missing and is overwritten.
    if (const auto it = frame.find("reqId"); it != frame.end() && it->is_string()) reqId = it->get<std::string>();
    if (reqId.empty()) {
        reqId = sources_.NewRequestId();
        frame["reqId"] = reqId;
    }
    // The local reference keeps the transport alive across the await, even if the run drops it
    // meanwhile.
    std::shared_ptr<IRealtimeTransport> transport = transport_;
    if (!transport) co_return RealtimeSendResult{false, reqId};
    std::vector<uint8_t> bytes;
    try {
        bytes = RealtimeFrameCodec::Encode(frame);
    } catch (const std::exception& failure) {
        Raise([this, text = std::string(failure.what())] { OnTransportError.Raise(text); });
        co_return RealtimeSendResult{false, reqId};
    }
    bool sent = false;
    std::optional<std::string> failure;
    try {
        platform::async::Task<bool> sending = transport->SendAsync(std::move(bytes));
        sent = co_await sending;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        Raise([this, text = *failure] { OnTransportError.Raise(text); });
        co_return RealtimeSendResult{false, reqId};
    }
    co_return RealtimeSendResult{sent, reqId};
}

// Adds no "reqId" and returns only success, which suits pings; encoding and sending errors are
// still raised as transport errors.
platform::async::Task<bool> RealtimeClient::SendRawAsync(const nlohmann::json& frame) {
    std::shared_ptr<IRealtimeTransport> transport = transport_;
    if (!transport) co_return false;
    std::optional<std::string> failure;
    bool sent = false;
    try {
        std::vector<uint8_t> bytes = RealtimeFrameCodec::Encode(frame);
        platform::async::Task<bool> sending = transport->SendAsync(std::move(bytes));
        sent = co_await sending;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        Raise([this, text = *failure] { OnTransportError.Raise(text); });
        co_return false;
    }
    co_return sent;
}

// The new generation voids a restart that is already waiting, and the raised depth stops another
// from starting meanwhile. It is a count, not a flag, because closes can overlap.
platform::async::Task<void> RealtimeClient::CloseAsync() {
    auto self = shared_from_this();
    ++restartGeneration_;
    ++closingDepth_;
    platform::async::Task<void> closing = CloseCore();
    try {
        co_await closing;
    } catch (...) {
    }
    --closingDepth_;
}

platform::async::Task<void> RealtimeClient::CloseCore() {
    auto self = shared_from_this();
    std::shared_ptr<Run> run = run_;
    // Cancelled before the transport closes, so the loop sees the end as wanted and does not
    // reconnect.
    if (run) run->Cancellation.Cancel();
    awaitingReauth_ = false;
    std::shared_ptr<IRealtimeTransport> transport = transport_;
    if (transport) {
        const double started = UnscaledNow();
        std::optional<platform::async::Task<void>> closing;
        try {
            closing.emplace(transport->CloseAsync());
        } catch (...) {
        }
        bool inTime = true;
        if (closing) {
            platform::async::Task<bool> bounded = realtime_detail::CompletesWithin(std::move(*closing), GracefulCloseTimeoutSeconds);
            inTime = co_await bounded;
        }
        if (inTime && run && !run->Completed) {
            // Closing the transport and ending the run share one time limit: if it were 2 s and
            // the close took 0.5 s, the run would get 1.5 s.
            const double left = std::max(0.0, GracefulCloseTimeoutSeconds - (UnscaledNow() - started));
            platform::async::Task<bool> bounded = realtime_detail::CompletesWithin(run->Done.Task(), left);
            inTime = co_await bounded;
        }
        if (!inTime) transport->Cancel();
    }
    // Also covers a run without a transport, such as one in back-off. Returning only after its end
    // keeps a restart from overlapping the old run.
    if (run && !run->Completed) {
        platform::async::Task<void> ending = run->Done.Task();
        try {
            co_await ending;
        } catch (...) {
        }
    }
}

platform::async::Task<void> RealtimeClient::RestartAsync(std::shared_ptr<RealtimeClient> self) {
    (void)self;  // kept alive while the restart runs
    if (closingDepth_ > 0) co_return;
    // Of two overlapping restarts only the later connects: if they hold generations 5 and 6, the
    // first finds 6 after its close and gives up.
    const int32_t generation = ++restartGeneration_;
    platform::async::Task<void> closing = CloseCore();
    co_await closing;
    platform::async::Task<void> started = ConnectCore(generation);
    (void)started;
}

void RealtimeClient::HandleSessionChanged(const std::string* sessionId) {
    const std::string next = sessionId ? *sessionId : std::string();
    const bool active = RunActive();
    if (next.empty()) {
        if (active) {
            platform::async::Task<void> closing = CloseAsync();
            (void)closing;
        }
        return;
    }
    // Tested before the activity check because the run that lost its login has usually ended. Any
    // session id restarts here, even the same one.
    if (awaitingReauth_) {
        awaitingReauth_ = false;
        platform::async::Task<void> restart = RestartAsync(shared_from_this());
        (void)restart;
        return;
    }
    if (!active) return;
    // A change that keeps the id leaves the connection alone.
    if (next != connectedSessionId_) {
        platform::async::Task<void> restart = RestartAsync(shared_from_this());
        (void)restart;
    }
}

// Also runs from the destructor, where shared_from_this is unusable, so it cancels directly and
// waits for nothing. A second call finds no transport left to cancel.
void RealtimeClient::Dispose() {
    disposed_ = true;
    sessionChanged_.Dispose();
    ++restartGeneration_;
    // Never lowered again: nothing restarts after a dispose.
    closingDepth_ = std::max(closingDepth_, 0) + 1'000'000;
    if (run_) run_->Cancellation.Cancel();
    awaitingReauth_ = false;
    // The field is emptied before the cancel, so anything the cancel triggers already sees the
    // client as disconnected.
    std::shared_ptr<IRealtimeTransport> transport = std::move(transport_);
    transport_.reset();
    if (transport) transport->Cancel();
}

}  // namespace cb::net
