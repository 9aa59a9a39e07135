#pragma once
// What the gate needs of the world around it, each behind a small port: the reconnect overlay and
// the popups (views that the UI framework implements and tests record), the reboot to the title,
// analytics, the backend's version probe and the login, and the sources of time and jitter.
// The gate holds one bundle of them (NetGate::BindPorts); an unbound port means "nothing there":
// no overlay, no popup, no analytics, no reboot.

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

namespace cb::session {

// The popup kinds of the version gate, also used by the gate's maintenance kick.
enum class VersionGateKind : int32_t { Maintenance = 0, ForceUpdate = 1, OptionalUpdate = 2, SpecFailed = 3 };
std::string_view VersionGateKindName(VersionGateKind kind);

// The full-screen reconnect overlay: an invisible input guard during guarded calls, or the
// reconnect panel with its attempt line and its retry and title buttons.
class IReconnectView {
public:
    virtual ~IReconnectView() = default;
    virtual void ShowGuard() = 0;
    virtual void HideGuard() = 0;
    virtual void ShowConnecting() = 0;
    virtual void SetAttempt(int32_t attempt) = 0;
    virtual void ShowTitleButton() = 0;
    virtual void HideImmediate() = 0;
    // Set by the gate; the overlay's buttons run them.
    std::function<void()> OnRetry;
    std::function<void()> OnTitle;
};

struct BlockedPopupRequest {
    std::string Reason;
    std::string Message;
    bool ShowUserId = false;
    bool ShowRetry = false;
    std::function<void()> RetryAction;
    std::string ErrorCode;
};

class IGateViews {
public:
    virtual ~IGateViews() = default;
    // Loads the overlay once; none when it cannot be loaded (the next request tries again).
    virtual platform::async::Task<IReconnectView*> LoadReconnectViewAsync() = 0;
    // Opens the blocked popup; none when it cannot be shown, else a task that ends when it closes.
    virtual std::optional<platform::async::Task<void>> OpenBlocked(const BlockedPopupRequest& request) = 0;
    // Opens the OK message popup with a text; none when it cannot be shown.
    virtual std::optional<platform::async::Task<void>> OpenOkMessage(const std::string& message) = 0;
    // Shows the version gate of a kind and ends when the player leaves it.
    virtual platform::async::Task<void> ShowVersionGateAsync(VersionGateKind kind, const std::string& errorCode) = 0;
};

// The reboot to the title that the boot fills; it must reset the gate (NetGate::ResetForReboot).
class IAppReboot {
public:
    virtual ~IAppReboot() = default;
    virtual platform::async::Task<void> ToTitleAsync() = 0;
};

class IGateAnalytics {
public:
    virtual ~IGateAnalytics() = default;
    // "SERVER_EXCEPTION": one failed attempt of a gated call.
    virtual void SendServerException(const NetCallResult& result, std::string_view caller) = 0;
    // "SYSTEM_POPUP": a blocked, clock-skew or version-gate popup was shown.
    virtual void SendSystemPopup(std::string_view reason, std::string_view action, std::string_view errorCode,
                                 bool retry) = 0;
    // The running total of server response time of successful attempts.
    virtual void AddServerResponseTime(double seconds) = 0;
};

// The version check used as the reconnect probe, as far as the gate reads it.
struct GateProbeAnswer {
    net::ApiResult Result;
    bool IsUnderMaintenance = false;
    bool ForceUpdate = false;
};

class IGateBackend {
public:
    virtual ~IGateBackend() = default;
    // Whether the backend client is started (a stopped one sends nothing).
    virtual bool IsClientStarted() const { return true; }
    // The version check, sent directly (not through the gate), without cancellation.
    virtual platform::async::Task<GateProbeAnswer> CheckVersionAsync() = 0;
    virtual bool IsAuthenticated() const = 0;
    // The logged-in account's uid, or none.
    virtual std::optional<int64_t> Uid() const = 0;
    // Logs in again with the credentials of the last successful login (a guest login when there
    // was none). Runs through the gate itself without session recovery or reconnect.
    virtual platform::async::Task<bool> ReloginAsync(platform::async::CancellationToken ct) = 0;
};

struct NetGatePorts {
    IGateViews* Views = nullptr;
    IAppReboot* Reboot = nullptr;
    IGateAnalytics* Analytics = nullptr;
    IGateBackend* Backend = nullptr;
    // Monotonic seconds for the response-time measure (the steady clock when empty).
    std::function<double()> MonotonicSeconds;
    // A fraction in [0, 1) that lengthens each reconnect wait by up to a quarter; empty draws
    // from a generator seeded once per process, a source that gives 0 keeps the plain waits.
    std::function<double()> JitterFraction;
};

}  // namespace cb::session
