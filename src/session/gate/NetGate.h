#pragma once
// The one road of every server call. A caller hands RunAsync a function that starts one API call;
// the gate runs it, classifies the answer into a NetCallResult and acts on it in one place: it
// logs and reports every failed attempt, logs in again when the session was lost, runs the shared
// reconnect loop when the outcome is unknown, kicks to the title for blocking conditions and
// shows the clock-skew popup. Callers never see an exception for an HTTP or business failure.
//
// Two modes: during the boot (not interactive) calls run, classify, report and may re-log in, but
// show no guard, start no reconnect, kick nothing and show no popup; EnableInteractive switches to
// the full behaviour and ResetForReboot back. Static for the whole process, main thread only.
//
// Beyond the plain rules: a re-login uses the last successful login's credentials and a call is
// run again only when the uid after it is the uid before; a Read is run again after at most
// MaxReadReruns recovered reconnects within one gated call; an unsigned 4xx answer on a secured
// route is no proof of a refusal and counts as Unknown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "session/gate/NetCallResult.h"
#include "session/gate/NetGatePorts.h"

namespace cb::session {

class NetGate {
public:
    enum class ReconnectOutcome : int32_t { Recovered = 0, Maintenance = 1, ForceUpdate = 2, UserAbort = 3, Aborted = 4 };
    enum class LoopSignal : int32_t { Retry = 0, Title = 1, Delay = 2 };

    static constexpr std::string_view ReconnectViewAddress = "Common/UINetReconnect";
    static constexpr std::string_view BlockedPopupKey = "UIBlockedMessage";
    static constexpr int32_t TitleButtonFromAttempt = 4;
    static constexpr int32_t MaxSessionRetries = 2;
    static constexpr int32_t MaxReadReruns = 3;
    // The share by which the jitter may lengthen a reconnect wait.
    static constexpr double MaxJitter = 0.25;
    static constexpr std::string_view KickInProgress = "KICK_IN_PROGRESS";

    using Call = std::function<platform::async::Task<net::ApiResult>()>;
    template <class T>
    using CallOf = std::function<platform::async::Task<net::ApiResultOf<T>>()>;

    static platform::async::Task<NetCallResult> RunAsync(Call call, NetCallKind kind, bool guard, bool sessionRecovery,
                                               bool allowReconnect, platform::async::CancellationToken ct, std::string caller);

    // The same, keeping the data of the last answer when the outcome is Success.
    template <class T>
    static platform::async::Task<NetCallResultOf<T>> RunAsync(CallOf<T> call, NetCallKind kind, bool guard, bool sessionRecovery,
                                                    bool allowReconnect, platform::async::CancellationToken ct, std::string caller) {
        auto last = std::make_shared<std::optional<T>>();
        Call plain = [&call, last]() { return Relay<T>(call, last); };
        NetCallResult result = co_await RunAsync(plain, kind, guard, sessionRecovery, allowReconnect, ct, std::move(caller));
        NetCallResultOf<T> typed;
        static_cast<NetCallResult&>(typed) = result;
        if (result.IsSuccess()) typed.Value = std::move(*last);
        co_return typed;
    }

    // raw: the answer, or none; thrown: what the call raised, or none.
    static NetCallResult Classify(const net::ApiResult* raw, const std::exception_ptr& thrown,
                                  const platform::async::CancellationToken& ct);
    static NetBlock MapBlock(std::string_view errorType);
    static std::optional<std::string> DescribeFailure(const net::ApiResult& raw);
    // The purge time (Unix seconds) in a failed call's error body ("purgeSchedule"."scheduledAt"), or 0.
    static int64_t PurgeAt(const NetCallResult* result);

    static void EnableInteractive();
    static void ResetForReboot();
    static void ResetStatics();
    // A maintenance found outside any gated call (the server clock host's resync).
    static void NotifyMaintenance();
    static bool Interactive();

    // The popup texts and rules of each block.
    static std::string BlockMessage(NetBlock block);
    static bool ShowsUserId(NetBlock block);
    static bool AllowsRetry(NetBlock block);
    // Shows the blocked popup and ends when it has closed (at once when it cannot be shown).
    static platform::async::Task<void> ShowBlockedAsync(std::string reason, std::string message, bool showUserId, bool showRetry,
                                              std::function<void()> retryAction, std::string errorCode);

    // The ports; the bundle is copied, the objects it points to must outlive their use.
    static void BindPorts(NetGatePorts ports);
    static const NetGatePorts& Ports();

    // Seen by tests and the title screen: whether a kick, a reconnect loop or the guard is on.
    static bool IsKickInProgress();
    static bool IsReconnecting();
    static int32_t GuardCount();

private:
    template <class T>
    static platform::async::Task<net::ApiResult> Relay(const CallOf<T>& call, std::shared_ptr<std::optional<T>> last) {
        platform::async::Task<net::ApiResultOf<T>> task = call();
        net::ApiResultOf<T> answer = co_await std::move(task);
        *last = answer.Value;
        co_return static_cast<net::ApiResult>(answer);
    }
};

}  // namespace cb::session
