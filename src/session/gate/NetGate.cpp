/*
 * Runs server calls through one gate: RunAsync makes the call, Classify turns the raw answer or
 * exception into an outcome and a block, and those two decide between returning, logging in again,
 * kicking to the title, a clock popup and the shared reconnect loop. All of it works on one static
 * GateState that has no lock, so calls and their continuations have to stay on one thread. Outside
 * interactive mode RunAsync still classifies and logs in again, but starts no kick, popup or
 * reconnect. Coroutines that outlive a reboot compare the epoch they started in with the current
 * one. Views, backend, reboot and analytics come from bound ports, and a missing port skips its
 * step.
 */
#include "session/gate/NetGate.h"

#include <fmt/format.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>

#include "core/clock/ServerClock.h"
#include "net/api/core/SingleFlight.h"
#include "net/common/ApiException.h"
#include "platform/async/Async.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::session {

namespace {

using net::api::SingleFlight;

struct GateState {
    bool Interactive = false;
    bool KickInProgress = false;
    // Raised by ResetForReboot; the reconnect loop keeps the value it started with and ends as
    // aborted once the two differ.
    int32_t Epoch = 0;
    // The number of guarded calls now running. The guard is shown on the step from 0 to 1 and
    // hidden when the count is back at 0.
    int32_t GuardCount = 0;
    bool ClockPopupOpen = false;
    IReconnectView* View = nullptr;
    net::api::SingleFlight<IReconnectView*> ViewFlight;
    // Calls that fail while a reconnect is running join it, so there is one loop and one overlay
    // for all of them.
    net::api::SingleFlight<NetGate::ReconnectOutcome> ReconnectFlight;
    // Completes the backoff wait in progress. It is null between waits, and a button press then
    // has no effect.
    std::shared_ptr<platform::async::CompletionSource<NetGate::LoopSignal>> LoopSignal;
    // The retry jitter's source when no port is bound: seeded from the device, never replayed.
    std::minstd_rand Jitter{std::random_device{}()};
};

GateState& State() {
    static GateState state;
    return state;
}

using GatePorts = PortsAccessPoint<"NetGate.Ports", NetGatePorts>;

const NetGatePorts& PortSlot() { return GatePorts::BoundOrEmpty(); }

const char* BoolText(bool value) { return value ? "True" : "False"; }

double NowMonotonic() {
    const auto& source = PortSlot().MonotonicSeconds;
    if (source) return source();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives a fraction between 0 and MaxJitter: a source value of 0.5 gives half of MaxJitter, 1.0 or
// more gives MaxJitter. The negated comparison also turns NaN into 0, where a plain "fraction <=
// 0.0" would let it through.
double DrawJitter() {
    const auto& source = PortSlot().JitterFraction;
    double fraction = 0.0;
    if (source) {
        fraction = source();
    } else {
        fraction = std::uniform_real_distribution<double>(0.0, 1.0)(State().Jitter);
    }
    // Never shorter, never more than the cap, whatever the source gives.
    if (!(fraction > 0.0)) return 0.0;
    return fraction >= 1.0 ? NetGate::MaxJitter : fraction * NetGate::MaxJitter;
}

// Without a current scheduler both numbers are 0.
std::string FrameClockText() {
    const platform::async::Scheduler* scheduler = platform::async::Scheduler::Current();
    const double seconds = scheduler ? scheduler->Now().RealTime : 0.0;
    const int64_t frames = scheduler ? scheduler->Now().FrameCount : 0;
    return fmt::format("t={:.1f} f={}", seconds, frames);
}

bool IsSecured4xxUnproven(const net::ApiResult& raw) {
    // The error mapping fills the envelope of an error answer only when the answer can be
    // trusted (an exempt route, or a signed one): without it a 4xx proves nothing.
    return raw.ErrorInfo == nullptr && raw.ResponseStatus == nullptr;
}

NetCallResult KickRefusal() {
    NetCallResult refused;
    // The refusal is definitive because RunAsync returns it before making the call, so nothing can
    // have taken effect on the server.
    refused.Outcome = NetOutcome::DefinitiveReject;
    refused.Block = NetBlock::None;
    refused.ErrorType = std::string(NetGate::KickInProgress);
    refused.StatusCode = 0;
    refused.Fail(ErrorKind::Unavailable, std::string(NetGate::KickInProgress));
    return refused;
}

// --- the overlay ---

platform::async::Task<IReconnectView*> LoadViewAsync() {
    IGateViews* views = PortSlot().Views;
    if (!views) co_return nullptr;
    IReconnectView* view = nullptr;
    // A failed load ends as null, not as an exception, and leaves State().View unset, so a later
    // EnsureViewAsync can try again.
    try {
        platform::async::Task<IReconnectView*> load = views->LoadReconnectViewAsync();
        view = co_await std::move(load);
    } catch (const std::exception& e) {
        log::Warning(std::string("[NetGate] 재연결 오버레이 로드 예외: ") + e.what());
        co_return nullptr;
    }
    if (!view) {
        log::Warning(std::string("[NetGate] 재연결 오버레이 로드 실패: ") + std::string(NetGate::ReconnectViewAddress));
        co_return nullptr;
    }
    // The buttons look the signal up when pressed, because each backoff wait makes a new one.
    // TrySetResult lets a press that comes after the timer pass without effect.
    view->OnRetry = [] {
        if (auto signal = State().LoopSignal) signal->TrySetResult(NetGate::LoopSignal::Retry);
    };
    view->OnTitle = [] {
        if (auto signal = State().LoopSignal) signal->TrySetResult(NetGate::LoopSignal::Title);
    };
    State().View = view;
    co_return view;
}

platform::async::Task<IReconnectView*> EnsureViewAsync() {
    // A loaded view comes back in a finished task; until then callers share the load in flight.
    if (State().View) return platform::async::Task<IReconnectView*>::FromResult(State().View);
    return State().ViewFlight.GetOrStart(&LoadViewAsync);
}

// --- the input guard ---

platform::async::Task<void> ShowGuardWhenLoaded() {
    platform::async::Task<IReconnectView*> load = EnsureViewAsync();
    IReconnectView* view = co_await std::move(load);
    // Checked again after the load: the guarded call may have ended meanwhile, and a running
    // reconnect uses the same overlay for its own panel.
    if (view && State().GuardCount > 0 && !State().ReconnectFlight.IsActive()) view->ShowGuard();
}

void GuardPush() {
    // Only the first guard shows the overlay; nested ones just count.
    if (State().GuardCount++ != 0) return;
    if (State().View) {
        State().View->ShowGuard();
        return;
    }
    ShowGuardWhenLoaded().Forget();
}

void GuardPop() {
    GateState& state = State();
    // The count stops at 0 because ResetForReboot clears it while guarded calls may still be
    // running. With two scopes alive at the reset, their two pops leave 0, not -2.
    if (state.GuardCount > 0) --state.GuardCount;
    if (state.GuardCount == 0 && state.View) state.View->HideGuard();
}

// Holds the guard for a coroutine's whole run, so each co_return and each exception releases it. A
// copy would pop the same push twice, hence no copying.
struct GuardScope {
    explicit GuardScope(bool shown) : Shown(shown) {
        if (Shown) GuardPush();
    }
    ~GuardScope() {
        if (Shown) GuardPop();
    }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;
    bool Shown;
};

// --- the kick ---

platform::async::Task<void> KickAsync(std::string message, bool showUserId, std::optional<VersionGateKind> gateKind, NetBlock block,
                            std::string errorCode) {
    // Runs detached: it hides the overlay, shows either the version gate or the blocked popup,
    // waits for that to finish and only then reboots. After a successful reboot call
    // KickInProgress stays set here, and RunAsync goes on refusing calls until ResetForReboot
    // clears it.
    try {
        if (State().View) State().View->HideImmediate();
        if (gateKind) {
            if (IGateViews* views = PortSlot().Views) {
                platform::async::Task<void> gate = views->ShowVersionGateAsync(*gateKind, errorCode);
                co_await std::move(gate);
            }
        } else {
            platform::async::Task<void> popup = NetGate::ShowBlockedAsync(std::string(NetBlockName(block)), message, showUserId,
                                                                false, {}, errorCode);
            co_await std::move(popup);
        }
        co_await platform::async::NextFrame();
        if (IAppReboot* reboot = PortSlot().Reboot) {
            platform::async::Task<void> toTitle = reboot->ToTitleAsync();
            co_await std::move(toTitle);
        } else {
            // Nothing can reboot: re-arm, so that a later failure can kick again.
            State().KickInProgress = false;
        }
    } catch (const std::exception& e) {
        log::Error(fmt::format("[NetGate] 타이틀 킥 실패: {}", e.what()));
        // Re-armed after a failure, since otherwise every later call would be refused with no
        // reboot coming.
        State().KickInProgress = false;
    }
}

void TriggerKick(std::string message, bool showUserId, std::optional<VersionGateKind> gateKind, NetBlock block,
                 std::string errorCode) {
    // The first kick wins; a burst of calls failing for the same reason shows one popup.
    if (State().KickInProgress) {
        log::Warning("[NetGate] 킥 요청 무시 — 이미 진행 중");
        return;
    }
    // Set before KickAsync starts, so calls made while the popup is still opening are already
    // refused.
    State().KickInProgress = true;
    log::Warning(fmt::format("[NetGate] 킥 시작 gate={} message={}",
                             gateKind ? std::string(VersionGateKindName(*gateKind)) : std::string(), message));
    KickAsync(std::move(message), showUserId, gateKind, block, std::move(errorCode)).Forget();
}

// --- the clock-skew popup ---

platform::async::Task<void> WatchClockPopup(platform::async::Task<void> popup) {
    try {
        co_await std::move(popup);
    } catch (...) {
    }
    // Reached whether the popup closed normally or threw; if the flag stayed set, no clock popup
    // could open until a reset.
    State().ClockPopupOpen = false;
}

void ShowClockSkewPopup(const std::string& errorCode) {
    GateState& state = State();
    IGateViews* views = PortSlot().Views;
    // At most one clock popup is open, however many calls fail for the same reason.
    if (state.ClockPopupOpen || !views) return;
    state.ClockPopupOpen = true;
    try {
        std::optional<platform::async::Task<void>> popup = views->OpenOkMessage(NetGate::BlockMessage(NetBlock::ClockSkew));
        // No task means that no popup was opened, so the flag is released and nothing is sent to
        // analytics.
        if (!popup) {
            state.ClockPopupOpen = false;
            return;
        }
        if (IGateAnalytics* analytics = PortSlot().Analytics) {
            analytics->SendSystemPopup("ClockSkew", "notice_continue", errorCode, false);
        }
        WatchClockPopup(std::move(*popup)).Forget();
    } catch (...) {
        state.ClockPopupOpen = false;
    }
}

// --- the reconnect loop ---

platform::async::Task<void> BackoffTimer(std::shared_ptr<platform::async::CompletionSource<NetGate::LoopSignal>> signal, double seconds,
                               platform::async::CancellationToken token) {
    // Cancelling the token ends the delay with an exception, which is swallowed because the wait
    // is already over by then. The timer shares ownership of the signal, so it may outlive the
    // wait.
    try {
        co_await platform::async::Delay(seconds, platform::async::DelayType::Unscaled, token);
        signal->TrySetResult(NetGate::LoopSignal::Delay);
    } catch (...) {
    }
}

// Ends at whichever comes first: the timer, the retry button or the title button. The signal is
// published before the timer starts, so that the buttons work for the whole wait.
platform::async::Task<NetGate::LoopSignal> WaitBackoffAsync(double seconds) {
    auto signal = std::make_shared<platform::async::CompletionSource<NetGate::LoopSignal>>();
    State().LoopSignal = signal;
    platform::async::CancellationTokenSource timerSource;
    BackoffTimer(signal, seconds, timerSource.Token()).Forget([](std::exception_ptr) {});
    platform::async::Task<NetGate::LoopSignal> wait = signal->Task();
    const NetGate::LoopSignal ended = co_await std::move(wait);
    // After a button press the timer would otherwise run on to its full delay.
    timerSource.Cancel();
    // Cleared only if it is still this wait's signal, so a newer one is left in place.
    if (State().LoopSignal == signal) State().LoopSignal.reset();
    co_return ended;
}

// The base wait is 2 s for the first attempt, 4 s for the second and 8 s from the third on. Jitter
// only lengthens it: a draw of 0.1 turns 4 s into 4.4 s.
double BackoffSeconds(int32_t attempt) {
    const double base = attempt <= 1 ? 2.0 : attempt == 2 ? 4.0 : 8.0;
    return base * (1.0 + DrawJitter());
}

// Covers a loop that began before the overlay was loaded. The attempt counter is shared with the
// loop, so the panel opens with the current number and not the one from the start.
platform::async::Task<void> ShowPanelWhenLoaded(int32_t epoch, std::shared_ptr<int32_t> attempts) {
    platform::async::Task<IReconnectView*> load = EnsureViewAsync();
    IReconnectView* view = co_await std::move(load);
    // The loop may have ended, or a reboot begun, while the view was loading; showing the panel
    // then would leave it with no loop to hide it.
    if (!view || State().Epoch != epoch || !State().ReconnectFlight.IsActive()) co_return;
    view->ShowConnecting();
    if (*attempts >= 1) view->SetAttempt(*attempts);
    if (*attempts >= NetGate::TitleButtonFromAttempt) view->ShowTitleButton();
}

platform::async::Task<NetGate::ReconnectOutcome> ReconnectLoopAsync() {
    using Outcome = NetGate::ReconnectOutcome;
    const int32_t epoch = State().Epoch;
    Outcome outcome = Outcome::Aborted;
    auto attempts = std::make_shared<int32_t>(0);
    if (State().View) {
        State().View->ShowConnecting();
    } else {
        ShowPanelWhenLoaded(epoch, attempts).Forget();
    }
    // There is no limit on attempts. The loop ends on recovery, maintenance, a forced update, the
    // title button, or when a kick or reboot aborts it.
    while (true) {
        if (State().Epoch != epoch || State().KickInProgress) {
            outcome = Outcome::Aborted;
            break;
        }
        ++*attempts;
        if (IReconnectView* view = State().View) {
            view->SetAttempt(*attempts);
            if (*attempts >= NetGate::TitleButtonFromAttempt) view->ShowTitleButton();
        }
        platform::async::Task<NetGate::LoopSignal> wait = WaitBackoffAsync(BackoffSeconds(*attempts));
        const NetGate::LoopSignal signal = co_await std::move(wait);
        // Tested again because a kick or reboot can happen during the wait, and no probe should be
        // sent after one.
        if (State().Epoch != epoch || State().KickInProgress) {
            outcome = Outcome::Aborted;
            break;
        }
        // A retry press and an elapsed timer lead to the same probe; only the title button ends
        // the loop here.
        if (signal == NetGate::LoopSignal::Title) {
            outcome = Outcome::UserAbort;
            break;
        }
        IGateBackend* backend = PortSlot().Backend;
        // Without a backend the attempt still counts, and the loop goes on to the next, longer
        // wait.
        if (!backend) continue;
        // Stays empty when this attempt decided nothing, which sends the loop round again.
        std::optional<Outcome> ended;
        try {
            platform::async::Task<GateProbeAnswer> probe = backend->CheckVersionAsync();
            GateProbeAnswer answer = co_await std::move(probe);
            if (!answer.Result.IsSuccess()) {
                const std::string type = answer.Result.ErrorInfo ? answer.Result.ErrorInfo->ErrorType : std::string();
                log::Warning(fmt::format("[NetGate] 프로브 실패 status={} type={} ex={}", answer.Result.StatusCode, type,
                                         platform::async::ExceptionTypeName(answer.Result.Exception)));
                // Maintenance can be reported in two ways: as the error type of a failed probe,
                // here, or as a flag in a successful one, below.
                if (type == "SERVER_UNDER_MAINTENANCE") ended = Outcome::Maintenance;
            } else {
                core::ServerClock::Sync(answer.Result.ResponseStatus ? answer.Result.ResponseStatus->Timestamp : 0);
                if (answer.IsUnderMaintenance) {
                    ended = Outcome::Maintenance;
                } else if (answer.ForceUpdate) {
                    ended = Outcome::ForceUpdate;
                } else if (backend->IsAuthenticated()) {
                    // A reachable server is enough only while the session is still authenticated.
                    ended = Outcome::Recovered;
                } else {
                    // The login gets a default token, because several callers may be waiting on
                    // this loop and none of them alone may cancel it. A failed login is not final;
                    // the next attempt probes again.
                    platform::async::Task<bool> login = backend->ReloginAsync({});
                    if (co_await std::move(login)) ended = Outcome::Recovered;
                }
            }
        } catch (const std::exception& e) {
            // A probe or login that throws counts as one more failed attempt and does not end the
            // loop.
            log::Warning(fmt::format("[NetGate] 프로브 예외 {}: {}", platform::async::ExceptionTypeName(std::current_exception()),
                                     e.what()));
        }
        if (ended) {
            outcome = *ended;
            break;
        }
    }
    // After an abort the overlay is left alone, since the kick or the reboot reset that caused it
    // hides the overlay itself.
    if (outcome != Outcome::Aborted && State().View) State().View->HideImmediate();
    co_return outcome;
}

platform::async::Task<NetGate::ReconnectOutcome> ReconnectAsync() { return State().ReconnectFlight.GetOrStart(&ReconnectLoopAsync); }

std::string_view ReconnectOutcomeName(NetGate::ReconnectOutcome outcome) {
    switch (outcome) {
        case NetGate::ReconnectOutcome::Recovered: return "Recovered";
        case NetGate::ReconnectOutcome::Maintenance: return "Maintenance";
        case NetGate::ReconnectOutcome::ForceUpdate: return "ForceUpdate";
        case NetGate::ReconnectOutcome::UserAbort: return "UserAbort";
        case NetGate::ReconnectOutcome::Aborted: return "Aborted";
    }
    return "Aborted";
}

}  // namespace

// --- classification ---

NetBlock NetGate::MapBlock(std::string_view errorType) {
    struct Row {
        std::string_view Type;
        NetBlock Block;
    };
    static constexpr Row rows[] = {
        {"SESSION_INVALID", NetBlock::Session},
        {"SESSION_ID_MISSING", NetBlock::Session},
        {"SESSION_UID_MISSING", NetBlock::Session},
        {"UNAUTHORIZED", NetBlock::Session},
        {"SESSION_SUPERSEDED", NetBlock::Superseded},
        {"SERVER_UNDER_MAINTENANCE", NetBlock::Maintenance},
        {"USER_BANNED", NetBlock::Banned},
        {"USER_ALREADY_PURGED", NetBlock::AccountGone},
        {"PLAYER_ALREADY_DELETED", NetBlock::AccountGone},
        {"USER_INACTIVE", NetBlock::InactivePending},
        {"HMAC_TIMESTAMP_EXPIRED", NetBlock::ClockSkew},
        {"HMAC_TIMESTAMP_INVALID", NetBlock::ClockSkew},
        {"AUTH_STALE_CLIENT_TIMESTAMP", NetBlock::ClockSkew},
    };
    // The match is exact. An unknown or empty type gives None, which leaves the decision to the
    // status code and the outcome.
    for (const Row& row : rows) {
        if (row.Type == errorType) return row.Block;
    }
    return NetBlock::None;
}

std::optional<std::string> NetGate::DescribeFailure(const net::ApiResult& raw) {
    // A 2xx status with an exception means that the answer arrived but the call failed all the
    // same, so the exception tells more than the server's message. An outer text "A" with an inner
    // text "B" gives "A | B".
    if (raw.StatusCode >= 200 && raw.StatusCode <= 299 && raw.Exception) {
        std::string text = platform::async::ExceptionMessage(raw.Exception);
        try {
            // Rethrowing is how the type behind an exception_ptr, and with it the inner exception,
            // can be reached.
            std::rethrow_exception(raw.Exception);
        } catch (const net::ApiStatusException& e) {
            const std::string inner = platform::async::ExceptionMessage(e.InnerException());
            if (!inner.empty()) text += " | " + inner;
        } catch (...) {
        }
        return text;
    }
    // For other answers the server's own message comes before the exception's text.
    if (raw.ResponseStatus && !raw.ResponseStatus->Message.empty()) return raw.ResponseStatus->Message;
    if (raw.Exception) return platform::async::ExceptionMessage(raw.Exception);
    return std::nullopt;
}

NetCallResult NetGate::Classify(const net::ApiResult* raw, const std::exception_ptr& thrown,
                                const platform::async::CancellationToken& ct) {
    NetCallResult result;
    // An exception leaves open whether the server handled the call, so the outcome is Unknown and
    // not a reject.
    if (!raw || thrown) {
        result.Outcome = NetOutcome::Unknown;
        result.Block = NetBlock::None;
        result.StatusCode = 0;
        if (thrown) {
            result.ErrorType = platform::async::ExceptionTypeName(thrown);
            result.Message = platform::async::ExceptionMessage(thrown);
        }
        // The operations never throw: a call that did is a fault, unless it was cancelled.
        result.Fail(platform::async::IsCancellation(thrown) ? ErrorKind::Cancelled : ErrorKind::Internal,
                    result.Message.value_or("the call gave no answer"));
        return result;
    }
    // Failed answers feed the clock too; one without a response status passes 0.
    core::ServerClock::Sync(raw->ResponseStatus ? raw->ResponseStatus->Timestamp : 0);
    result.StatusCode = raw->StatusCode;
    if (raw->IsSuccess()) {
        result.Outcome = NetOutcome::Success;
        return result;
    }
    if (raw->ErrorInfo) result.ErrorType = raw->ErrorInfo->ErrorType;
    result.Message = DescribeFailure(*raw);
    result.ErrorBody = raw->ErrorBody;
    result.Block = MapBlock(result.ErrorType.value_or(""));
    // A 401 with an unlisted type, or none, still counts as a session problem. A type from the
    // table goes first: a 401 with USER_BANNED stays Banned.
    if (result.Block == NetBlock::None && raw->StatusCode == 401) result.Block = NetBlock::Session;
    // Only a 4xx that carries an envelope proves that the call was refused. A 404 with ErrorInfo
    // is a DefinitiveReject; a 404 without any envelope, a 500 and a status of 0 are Unknown. A
    // cancellation requested by the caller is Unknown whatever the status.
    if (platform::async::IsCancellation(raw->Exception) && ct.IsCancellationRequested()) {
        result.Outcome = NetOutcome::Unknown;
    } else if (raw->StatusCode >= 400 && raw->StatusCode <= 499 && !IsSecured4xxUnproven(*raw)) {
        result.Outcome = NetOutcome::DefinitiveReject;
    } else {
        result.Outcome = NetOutcome::Unknown;
    }
    // The message falls back to the error type, then to an empty text.
    result.Fail(result.Block == NetBlock::Maintenance ? ErrorKind::Unavailable : net::ErrorKindOf(*raw),
                result.Message.value_or(result.ErrorType.value_or("")));
    return result;
}

int64_t NetGate::PurgeAt(const NetCallResult* result) {
    // Returns 0 for a null result, a missing or empty body, malformed JSON, an absent key or a
    // value that is not a number, so 0 means that no purge time is known.
    if (!result || !result->ErrorBody || result->ErrorBody->empty()) return 0;
    try {
        const nlohmann::json body = nlohmann::json::parse(*result->ErrorBody);
        return body.at("purgeSchedule").at("scheduledAt").get<int64_t>();
    } catch (...) {
        return 0;
    }
}

// --- the run loop ---

platform::async::Task<NetCallResult> NetGate::RunAsync(Call call, NetCallKind kind, bool guard, bool sessionRecovery,
                                             bool allowReconnect, platform::async::CancellationToken ct, std::string caller) {
    GateState& state = State();
    // Refused before the call is made, so no request goes out while the app is on its way to the
    // title.
    if (state.KickInProgress) co_return KickRefusal();
    // Decided once on entry and held through reruns, logins and reconnects, so the guard does not
    // drop between attempts.
    GuardScope guardScope(guard && state.Interactive);
    // The two limits are counted apart: a new login does not use up a read's rerun after a
    // reconnect.
    int32_t sessionRetries = 0;
    int32_t readReruns = 0;
    while (true) {
        std::optional<net::ApiResult> raw;
        std::exception_ptr thrown;
        const double started = NowMonotonic();
        try {
            // Each pass asks for a new task, so call has to be repeatable and must own, or outlive
            // the run with, whatever it uses.
            platform::async::Task<net::ApiResult> task = call();
            raw.emplace(co_await std::move(task));
        } catch (...) {
            thrown = std::current_exception();
        }
        NetCallResult result = Classify(raw ? &*raw : nullptr, thrown, ct);
        if (result.IsSuccess()) {
            // Measures the successful attempt only; earlier failures, logins and backoff waits are
            // left out.
            if (IGateAnalytics* analytics = PortSlot().Analytics) analytics->AddServerResponseTime(NowMonotonic() - started);
            co_return result;
        }
        log::Warning(fmt::format("[NetGate] {} 실패 — outcome={} block={} status={} type={} msg={} interactive={} "
                                 "reconnect={} {}",
                                 caller, NetOutcomeName(result.Outcome), NetBlockName(result.Block), result.StatusCode,
                                 result.ErrorType.value_or(""), result.Message.value_or(""), BoolText(state.Interactive),
                                 BoolText(allowReconnect), FrameClockText()));
        if (IGateAnalytics* analytics = PortSlot().Analytics) analytics->SendServerException(result, caller);

        switch (result.Block) {
            case NetBlock::Session: {
                IGateBackend* backend = PortSlot().Backend;
                // Returns the session failure when recovery is off, its retries are used up or no
                // backend is bound.
                if (!sessionRecovery || sessionRetries >= MaxSessionRetries || !backend) co_return result;
                ++sessionRetries;
                log::Warning(fmt::format("[NetGate] {} 세션 차단 → 재인증 {}회차", caller, sessionRetries));
                // Read before the login, which may replace it.
                const std::optional<int64_t> uidBefore = backend->Uid();
                platform::async::Task<bool> relogin = backend->ReloginAsync(ct);
                const bool loggedIn = co_await std::move(relogin);
                if (!loggedIn) {
                    // A failed login may just mean a lost connection, so an interactive call waits
                    // for the reconnect loop, which logs in again by itself if needed.
                    if (!(state.Interactive && allowReconnect)) co_return result;
                    platform::async::Task<ReconnectOutcome> reconnect = ReconnectAsync();
                    if (co_await std::move(reconnect) != ReconnectOutcome::Recovered) co_return result;
                }
                // Skipped when no account was known before the login, as there is nothing to
                // compare with.
                if (uidBefore && backend->Uid() != uidBefore) {
                    // Another account now holds the session: what was meant for the old one is not sent.
                    log::Warning(fmt::format("[NetGate] {} 재인증 후 계정이 바뀜 → 재실행 안 함", caller));
                    co_return result;
                }
                // Goes to the next pass of the while loop, not out of the switch. Kind is not
                // consulted on this path, so mutations are sent again as well as reads.
                continue;
            }
            case NetBlock::Superseded:
            case NetBlock::Banned:
            case NetBlock::AccountGone:
            case NetBlock::InactivePending:
                if (state.Interactive) {
                    // The kick runs detached, and the caller gets its failed result without
                    // waiting for the popup or the reboot.
                    TriggerKick(BlockMessage(result.Block), ShowsUserId(result.Block), std::nullopt, result.Block,
                                result.ErrorType.value_or(""));
                }
                co_return result;
            case NetBlock::Maintenance:
                log::Warning(fmt::format("[NetGate] {} 점검 차단 → 킥 (interactive={})", caller, BoolText(state.Interactive)));
                if (state.Interactive) {
                    // The message is empty and the block None because the version gate is shown
                    // here in place of the blocked popup.
                    TriggerKick({}, false, VersionGateKind::Maintenance, NetBlock::None, result.ErrorType.value_or(""));
                }
                co_return result;
            case NetBlock::ClockSkew:
                if (state.Interactive) ShowClockSkewPopup(result.ErrorType.value_or(""));
                co_return result;
            case NetBlock::None: break;
        }
        // Only an Unknown outcome is worth a reconnect; a definitive reject would come back the
        // same over a working connection.
        if (result.Outcome != NetOutcome::Unknown || !state.Interactive || !allowReconnect || ct.IsCancellationRequested()) {
            co_return result;
        }
        log::Warning(fmt::format("[NetGate] {} 결과 불명 → 재연결 진입 (kind={})", caller, NetCallKindName(kind)));
        platform::async::Task<ReconnectOutcome> reconnect = ReconnectAsync();
        const ReconnectOutcome outcome = co_await std::move(reconnect);
        // A mutation with an unknown outcome may already have taken effect, so it is not sent
        // again even after recovery; its caller gets the Unknown result and has to find out the
        // state itself. Reads are repeated until MaxReadReruns is reached.
        const bool rerun = outcome == ReconnectOutcome::Recovered && kind == NetCallKind::Read && readReruns < MaxReadReruns;
        log::Warning(fmt::format("[NetGate] {} 재연결 결과={} → {}", caller, ReconnectOutcomeName(outcome),
                                 rerun ? "재실행" : "실패 반환"));
        if (!rerun) co_return result;
        ++readReruns;
    }
}

// --- modes ---

void NetGate::EnableInteractive() {
    State().Interactive = true;
    // Loaded ahead of need, so that a later guard or reconnect can show the overlay at once.
    EnsureViewAsync().Forget();
}

// Keeps the loaded view and the flights in progress. A running reconnect loop is not woken; it
// sees the new epoch after its current wait and ends as aborted.
void NetGate::ResetForReboot() {
    GateState& state = State();
    state.Interactive = false;
    state.KickInProgress = false;
    state.ClockPopupOpen = false;
    ++state.Epoch;
    state.GuardCount = 0;
    if (state.View) state.View->HideImmediate();
}

void NetGate::ResetStatics() {
    GateState& state = State();
    state.Interactive = false;
    state.KickInProgress = false;
    state.Epoch = 0;
    state.GuardCount = 0;
    state.ClockPopupOpen = false;
    // The pointer is dropped without a call on the view, unlike in ResetForReboot, which keeps the
    // view and hides it.
    state.View = nullptr;
    // A run still in flight finds its slot taken by nothing and completes its own waiters only.
    state.ViewFlight = {};
    state.ReconnectFlight = {};
    state.LoopSignal.reset();
}

void NetGate::NotifyMaintenance() {
    log::Warning(fmt::format("[NetGate] 외부 점검 통지 (interactive={})", BoolText(State().Interactive)));
    // Lets code outside RunAsync, such as the clock host's resync, start the same maintenance
    // kick. Outside interactive mode it only logs, and during a kick TriggerKick ignores it.
    if (State().Interactive) TriggerKick({}, false, VersionGateKind::Maintenance, NetBlock::None, {});
}

bool NetGate::Interactive() { return State().Interactive; }
bool NetGate::IsKickInProgress() { return State().KickInProgress; }
bool NetGate::IsReconnecting() { return State().ReconnectFlight.IsActive(); }
int32_t NetGate::GuardCount() { return State().GuardCount; }

void NetGate::BindPorts(NetGatePorts ports) { GatePorts::Bind(std::move(ports)); }
const NetGatePorts& NetGate::Ports() { return PortSlot(); }

// --- popups ---

std::string NetGate::BlockMessage(NetBlock block) {
    switch (block) {
        case NetBlock::Superseded:
            return text::LocalizeOrValue("Code.NetGate.DuplicateLogin", "다른 기기에서 접속하여\n연결이 종료되었습니다.");
        case NetBlock::Maintenance:
            return text::LocalizeOrValue("Code.NetGate.Maintenance", "서버 점검 중입니다.\n잠시 후 다시 접속해 주세요.");
        case NetBlock::Banned:
            return text::LocalizeOrValue("Code.NetGate.Banned", "이용이 제한된 계정입니다.\n고객센터로 문의해 주세요.");
        case NetBlock::AccountGone:
            return text::LocalizeOrValue("Code.NetGate.InvalidAccount", "사용할 수 없는 계정입니다.\n고객센터로 문의해 주세요.");
        case NetBlock::InactivePending:
            return text::LocalizeOrValue("Code.NetGate.InactivePending",
                                         "탈퇴가 진행 중인 계정입니다.\n고객센터로 문의해 주세요.");
        case NetBlock::ClockSkew:
            return text::LocalizeOrValue("Code.NetGate.ClockSkew",
                                         "기기 시간이 실제 시간과 달라\n서버에 연결할 수 없습니다.\n날짜/시간을 자동 설정으로 "
                                         "변경해 주세요.");
        // These two have no text of their own and share the general connection message with values
        // outside the enum.
        case NetBlock::None:
        case NetBlock::Session: break;
    }
    return text::LocalizeOrValue("Code.NetGate.ConnectionError", "서버와의 연결에 문제가 발생했습니다.");
}

bool NetGate::ShowsUserId(NetBlock block) {
    // The same four blocks for which RunAsync kicks with the blocked popup.
    return block == NetBlock::Superseded || block == NetBlock::Banned || block == NetBlock::AccountGone ||
           block == NetBlock::InactivePending;
}

bool NetGate::AllowsRetry(NetBlock block) { return block == NetBlock::Maintenance || block == NetBlock::Banned; }

platform::async::Task<void> NetGate::ShowBlockedAsync(std::string reason, std::string message, bool showUserId, bool showRetry,
                                            std::function<void()> retryAction, std::string errorCode) {
    IGateViews* views = PortSlot().Views;
    // An empty message also means no popup, and the task then finishes at once.
    if (!views || message.empty()) co_return;
    BlockedPopupRequest request{reason, message, showUserId, showRetry, std::move(retryAction), errorCode};
    std::optional<platform::async::Task<void>> popup = views->OpenBlocked(request);
    // The popup was not opened, so no event is sent for it.
    if (!popup) co_return;
    if (IGateAnalytics* analytics = PortSlot().Analytics) {
        // Sent before the await, so the event is recorded when the popup opens and not when it
        // closes.
        analytics->SendSystemPopup(reason, showRetry ? "retry_or_quit" : "notice_continue", errorCode, showRetry);
    }
    // Finishes with the popup's task; KickAsync relies on this to hold the reboot back until then.
    co_await std::move(*popup);
}

}  // namespace cb::session
