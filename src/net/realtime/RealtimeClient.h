#pragma once
// Keeps one authenticated connection to the backend's realtime gateway while started: the
// gateway address from the backend's base address ("wss://host/ws"), one transport per attempt
// with the current session id, reconnection with capped exponential back-off lengthened by a
// random jitter of at most a quarter (never shorter than the plain back-off), an application
// ping for the latency, channels by room id with their resume frames, request ids on outbound
// frames, a restart when the session changes, and events on the main thread.
//
// Everything runs on the frame loop: the transport's I/O is polled there, and every wait (the
// back-off, the ping interval, the 3 s of a graceful close) is a wait of the time service, so
// tests run on the virtual clock. Made shared; its own coroutines keep it alive until they end.

#include <cstdint>
#include <functional>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "net/common/RealtimeClientOptions.h"
#include "net/realtime/IRealtimeClient.h"
#include "net/realtime/RealtimeChannel.h"
#include "net/realtime/RealtimeSendResult.h"
#include "net/realtime/RealtimeTransport.h"
#include "net/realtime/WebSocketTypes.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/base/Subscription.h"

namespace cb::net {

class InternalClientConfig;
class RealtimeMessage;

// The random and clock sources of the client; each empty one takes its default.
struct RealtimeClientSources {
    // The transport of one attempt; default: the WebSocket transport over the configuration's
    // WebSocket facility.
    RealtimeTransportFactory Factory;
    // A fresh request id (default: 32 lower-case hex digits of 128 secure random bits).
    std::function<std::string()> NewRequestId;
    // A fraction in [0, 1) for the back-off jitter (default: secure random).
    std::function<double()> JitterFraction;
    // The wall clock in Unix milliseconds (default: the configuration's device clock).
    std::function<int64_t()> NowUnixMs;
};

class RealtimeClient final : public IRealtimeClient, public std::enable_shared_from_this<RealtimeClient> {
public:
    static constexpr const char* RealtimePath = "/ws";
    static constexpr float GracefulCloseTimeoutSeconds = 3.0f;
    static constexpr int32_t HandshakeFailureHintThreshold = 3;
    static constexpr double MaxJitterFraction = 0.25;
    static constexpr const char* LogTag = "RealtimeClient";

    // Over the shared configuration of a started client (its base address, session store and
    // WebSocket facility); subscribes to the session store. ArgumentNullError "manager" for none.
    static std::shared_ptr<RealtimeClient> Create(std::shared_ptr<InternalClientConfig> manager, RealtimeClientOptions options,
                                                  RealtimeClientSources sources = {});
    ~RealtimeClient();
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    bool IsConnected() const override;
    int32_t LatencyMs() const noexcept override { return latencyMs_; }
    int32_t PongCount() const noexcept { return pongCount_; }
    const RealtimeClientOptions& Options() const noexcept { return options_; }

    // Starts the run when none is active; completes when the client stops for good.
    platform::async::Task<void> ConnectAsync() override;
    // Stops the run and closes the connection gracefully (at most 3 s before it is cancelled).
    platform::async::Task<void> CloseAsync() override;
    // Stops without waiting; nothing starts or restarts afterwards.
    void Dispose() override;

    // ArgumentError "channelId must not be empty." for an empty id.
    // The same channel while it is open; a new, empty one after it was closed.
    std::shared_ptr<RealtimeChannel> Channel(const std::string& channelId) override;
    void RemoveChannel(const RealtimeChannel& channel);

    // ArgumentNullError "frame" for a JSON null. A frame without "reqId" gains a fresh one.
    platform::async::Task<RealtimeSendResult> SendAsync(nlohmann::json frame) override;
    // Any record with a to_json: converted first (a failure raises OnTransportError).
    template <class T>
    platform::async::Task<RealtimeSendResult> SendRecordAsync(const T& record) {
        std::optional<nlohmann::json> frame;
        try {
            frame = nlohmann::json(record);
        } catch (const std::exception& failure) {
            return ConversionFailed(failure.what());
        }
        return SendAsync(std::move(*frame));
    }

    // The gateway address for a base address; InvalidOperationError for none, ArgumentError
    // "Unsupported base url scheme: <url>" for another scheme than http or https.
    static std::string BuildUrl(const std::string* baseUrl);
    // The plain back-off for an attempt number (1, 2, 4, 8, 16, 30, 30 ... with the defaults).
    static double BackoffSeconds(const RealtimeClientOptions& options, int32_t attempt);
    // The back-off lengthened by jitter (a fraction in [0, 1) of at most a quarter).
    static double JitteredBackoffSeconds(const RealtimeClientOptions& options, int32_t attempt, double fraction);

private:
    struct Run {
        platform::async::CancellationTokenSource Cancellation;
        platform::async::CompletionSource<void> Done;
        bool Completed = false;
    };

    RealtimeClient(std::shared_ptr<InternalClientConfig> manager, RealtimeClientOptions options, RealtimeClientSources sources);

    platform::async::Task<void> ConnectCore(std::optional<int32_t> expectedGeneration);
    platform::async::Task<void> RunAsync(std::shared_ptr<RealtimeClient> self, std::shared_ptr<Run> run);
    platform::async::Task<void> PingLoop(std::shared_ptr<RealtimeClient> self, platform::async::CancellationToken token);
    platform::async::Task<void> CloseCore();
    platform::async::Task<void> RestartAsync(std::shared_ptr<RealtimeClient> self);
    platform::async::Task<void> ResendResumeFramesAsync(std::shared_ptr<RealtimeClient> self);
    platform::async::Task<bool> SendRawAsync(const nlohmann::json& frame);
    platform::async::Task<RealtimeSendResult> ConversionFailed(const std::string& message);
    void HandleSessionChanged(const std::string* sessionId);
    void HandleBinary(const std::vector<uint8_t>& data);
    void Dispatch(const RealtimeMessage& message);
    bool RunActive() const { return run_ && !run_->Completed; }
    template <class F>
    void Raise(F action);

    std::shared_ptr<InternalClientConfig> manager_;
    RealtimeClientOptions options_;
    RealtimeClientSources sources_;
    Subscription sessionChanged_;

    // In order of creation (the order of the resume frames).
    std::vector<std::shared_ptr<RealtimeChannel>> channels_;
    std::shared_ptr<IRealtimeTransport> transport_;
    std::string connectedSessionId_;
    int32_t latencyMs_ = 0;
    int32_t pongCount_ = 0;
    bool awaitingReauth_ = false;
    int32_t closingDepth_ = 0;
    std::shared_ptr<Run> run_;
    int64_t pingSentAtMs_ = 0;
    int32_t restartGeneration_ = 0;
    bool disposed_ = false;
};

}  // namespace cb::net
