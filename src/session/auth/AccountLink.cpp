/*
 * Ties the player's game account to a platform sign-in and picks which account the device boots
 * into. Markers in the preferences outlast a restart: the linked platform, the guest id, the last
 * uid and two one-time flags. The linked list and the last conflict live in one static record.
 * BootAuthenticateAsync reads the platform marker that LinkAsync, or
 * PrepareSwitchToConflictedAccount after a conflict, has written, and falls back to a guest login.
 * Backend calls go through NetGate, and outside services are reached through ports that must be
 * bound first.
 */
#include "session/auth/AccountLink.h"

#include <fmt/format.h>

#include <stdexcept>

#include "net/api/clients/IAuthClient.h"
#include "net/api/records/AuthRecords.h"
#include "platform/async/Async.h"
#include "platform/base/IPreferences.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/device/IPlatformSignIn.h"
#include "session/gate/NetGate.h"

namespace cb::session {

namespace {

// State kept in memory until ResetStatics. ConflictAuthId is set when the backend rejects a link
// and used up by PrepareSwitchToConflictedAccount; SignInActivated keeps the sign-in plugin from
// being activated twice.
struct LinkState {
    std::vector<AuthPlatform> Linked;
    std::optional<std::string> LastRestoreErrorCode;
    std::optional<std::string> ConflictAuthId;
    bool SignInActivated = false;
};

// The link's one record: the linked platforms and restore outcome, and the change event.
struct LinkStatics {
    LinkState state;
    Event<> linkedChanged;
};

// Built on first use, so it is ready for code that runs during static initialisation of other
// units.
LinkStatics& LinkRecord() {
    static LinkStatics statics;
    return statics;
}

LinkState& LinkStateSlot() { return LinkRecord().state; }

using LinkPorts = PortsAccessPoint<"AccountLink.Ports", AccountLink::Ports>;

// Ports may be unbound or partly filled, so users in this code test the member they need before
// calling it.
const AccountLink::Ports& LinkPortSlot() { return LinkPorts::BoundOrEmpty(); }

Event<>& LinkedEvent() { return LinkRecord().linkedChanged; }

IPreferences* Prefs() { return LinkPortSlot().Preferences; }

// Saves at once, so the marker survives if the app is closed right after. Without a preferences
// port the value is dropped silently.
void SetAndSave(std::string_view key, int32_t value) {
    if (IPreferences* prefs = Prefs()) {
        prefs->SetInt(key, value);
        prefs->Save();
    }
}

// Deletes the whole set before one save, so the stored file does not pass through a state with
// half of them gone.
void DeleteAndSave(std::initializer_list<std::string_view> keys) {
    if (IPreferences* prefs = Prefs()) {
        for (const auto key : keys) prefs->DeleteKey(key);
        prefs->Save();
    }
}

// Reads a one-time flag: true once, then false until it is set again. An absent key and a stored 0
// both count as not set, and the deletion is saved before the answer is given.
bool ConsumeFlag(std::string_view key) {
    IPreferences* prefs = Prefs();
    if (!prefs || prefs->GetInt(key, 0) == 0) return false;
    prefs->DeleteKey(key);
    prefs->Save();
    return true;
}

std::string NewGuid() {
    // A guest id names an account on the backend for good: only the secure source bound at
    // start may make one, never a fallback that could repeat across devices.
    const auto& source = LinkPortSlot().NewGuid;
    if (!source) throw std::logic_error("[AccountLink] No NewGuid port is bound: a new guest id cannot be made");
    return source();
}

// Asks the getter anew for each call instead of keeping the client, so a replaced client is picked
// up. Null means no getter is bound or it has no client yet.
net::api::IAuthClient* AuthClient() {
    const auto& getter = LinkPortSlot().Clients.Auth;
    return getter ? getter() : nullptr;
}

// Gives back a task that has already failed, so a missing client shows up where the call is
// awaited and not as a throw out of the lambda.
template <class T>
platform::async::Task<T> NotStarted() {
    return platform::async::Task<T>::FromException(NotStartedFailure());
}

}  // namespace

// These strings are sent to analytics by LinkAsync. The return after the switch covers a value
// outside the enum.
std::string_view LinkResultName(AccountLink::LinkResult result) {
    switch (result) {
        case AccountLink::LinkResult::Ok: return "Ok";
        case AccountLink::LinkResult::Cancelled: return "Cancelled";
        case AccountLink::LinkResult::Conflict: return "Conflict";
        case AccountLink::LinkResult::ConflictInactive: return "ConflictInactive";
        case AccountLink::LinkResult::Unsupported: return "Unsupported";
        case AccountLink::LinkResult::Failed: return "Failed";
    }
    return "Failed";
}

void AccountLink::BindPorts(Ports ports) { LinkPorts::Bind(std::move(ports)); }
const AccountLink::Ports& AccountLink::BoundPorts() { return LinkPortSlot(); }

// Drops the linked list, the conflict and the listeners, while bound ports and stored preferences
// stay. The sign-in plugin will be activated again on the next sign-in.
void AccountLink::ResetStatics() {
    LinkStateSlot() = LinkState{};
    LinkedEvent().Clear();
}

AccountLink::Platform AccountLink::DeviceLinkedPlatform() {
    IPreferences* prefs = Prefs();
    const int32_t value = prefs ? prefs->GetInt(PREF_DEVICE_PLATFORM, 0) : 0;
    // MarkDeviceLinked stores the enum's own number, so Platform must keep Gpgs at 1 and
    // GameCenter at 2 for the marker to read back. Other stored values count as no link.
    switch (value) {
        case 1: return Platform::Gpgs;
        case 2: return Platform::GameCenter;
        default: return Platform::None;
    }
}

void AccountLink::MarkDeviceLinked(Platform platform) { SetAndSave(PREF_DEVICE_PLATFORM, static_cast<int32_t>(platform)); }

// Takes the two one-time flags along, since they describe the link that is being dropped.
void AccountLink::ClearDeviceLink() { DeleteAndSave({PREF_DEVICE_PLATFORM, PREF_ACCOUNT_MISMATCH, PREF_JUST_UNREGISTERED}); }

// An id saved by StartNewGuestAsync wins over the device id, which is how a fresh guest replaces
// the one tied to the device. Empty when neither is available.
std::string AccountLink::GuestAuthId() {
    IPreferences* prefs = Prefs();
    std::string stored = prefs ? prefs->GetString(PREF_GUEST_ID, "") : std::string();
    if (!stored.empty()) return stored;
    const auto& deviceId = LinkPortSlot().DeviceId;
    return deviceId ? deviceId() : std::string();
}

bool AccountLink::IsAccountChanged(std::string_view uidText) {
    IPreferences* prefs = Prefs();
    const std::string last = prefs ? prefs->GetString(PREF_LAST_UID, "") : std::string();
    // An empty last uid means none was remembered yet, as on a first start, and does not count as
    // a change.
    return !last.empty() && last != uidText;
}

void AccountLink::RememberUid(std::string_view uidText) {
    if (IPreferences* prefs = Prefs()) {
        prefs->SetString(PREF_LAST_UID, uidText);
        prefs->Save();
    }
}

bool AccountLink::ConsumeAccountMismatch() { return ConsumeFlag(PREF_ACCOUNT_MISMATCH); }
void AccountLink::MarkJustUnregistered() { SetAndSave(PREF_JUST_UNREGISTERED, 1); }
bool AccountLink::ConsumeJustUnregistered() { return ConsumeFlag(PREF_JUST_UNREGISTERED); }

bool AccountLink::IsLinked() { return !LinkStateSlot().Linked.empty(); }

std::vector<std::string> AccountLink::LinkedPlatformNames() {
    std::vector<std::string> names;
    for (const AuthPlatform platform : LinkStateSlot().Linked) names.emplace_back(AuthPlatformName(platform));
    return names;
}

// The event tells of a switch between linked and not linked, not of each edit: going from none to
// Gpgs raises it, going from Gpgs to GameCenter does not.
void AccountLink::ReplaceLinked(std::vector<AuthPlatform> platforms) {
    const bool before = IsLinked();
    LinkStateSlot().Linked = std::move(platforms);
    if (before != IsLinked()) LinkedEvent().Raise();
}

void AccountLink::AddLinked(AuthPlatform platform) {
    auto& linked = LinkStateSlot().Linked;
    // A platform already in the list is left alone, so it is not reported twice in the names.
    if (std::find(linked.begin(), linked.end(), platform) != linked.end()) return;
    const bool before = IsLinked();
    linked.push_back(platform);
    if (before != IsLinked()) LinkedEvent().Raise();
}

// None would also come out as Gpgs, so callers rule it out beforehand.
AuthPlatform AccountLink::ToAuthPlatform(Platform platform) {
    return platform == Platform::GameCenter ? AuthPlatform::GameCenter : AuthPlatform::Gpgs;
}

Event<>& AccountLink::LinkedChanged() { return LinkedEvent(); }
const std::optional<std::string>& AccountLink::LastRestoreErrorCode() { return LinkStateSlot().LastRestoreErrorCode; }

// --- sign-in and the boot ---

namespace {

using SignInPair = std::pair<AccountLink::SignInOutcome, std::optional<std::string>>;

// Runs detached from SignInAsync and may finish after it. The shared pointer keeps the completion
// source alive for that last TrySetResult.
platform::async::Task<void> SignInTimer(std::shared_ptr<platform::async::CompletionSource<bool>> timedOut, double seconds,
                              platform::async::CancellationToken ct) {
    try {
        co_await platform::async::Delay(seconds, platform::async::DelayType::Realtime, ct);
    } catch (...) {
        // A cancelled token ends the wait early: it counts as a time-out.
    }
    timedOut->TrySetResult(true);
}

}  // namespace

// Turns the plugin's callback into an awaitable result, racing it against a timer. Cancelling ct
// ends the wait like a time-out, so the outcome is Failed; Cancelled is kept for a cancel reported
// by the plugin.
platform::async::Task<SignInPair> AccountLink::SignInAsync(bool interactive, platform::async::CancellationToken ct) {
    platform::device::IPlatformSignIn* signIn = LinkPortSlot().SignIn;
    if (!signIn) co_return SignInPair{SignInOutcome::Failed, std::nullopt};
    // Shared with the callback, which may fire long after this coroutine has returned and must
    // still find a live object.
    auto answer = std::make_shared<platform::async::CompletionSource<SignInPair>>();
    try {
        if (!LinkStateSlot().SignInActivated) {
            signIn->Activate();
            // Set after Activate returns, so an Activate that throws is tried again on the next
            // sign-in.
            LinkStateSlot().SignInActivated = true;
        }
        signIn->Authenticate(interactive, [answer](platform::device::SignInStatus status, std::string id) {
            if (status == platform::device::SignInStatus::Success) {
                answer->TrySetResult(SignInPair{SignInOutcome::Ok, std::move(id)});
                return;
            }
            std::string line = fmt::format("[AccountLink] GPGS 인증 실패: {}", platform::device::SignInStatusName(status));
            if (status == platform::device::SignInStatus::Canceled) {
                line += " (유저 취소 또는 인증 거부 — 구분 불가. 플러그인 로그 'Returning an error code.' 확인)";
            }
            log::Warning(line);
            answer->TrySetResult(
                SignInPair{status == platform::device::SignInStatus::Canceled ? SignInOutcome::Cancelled : SignInOutcome::Failed, std::nullopt});
        });
    } catch (const std::exception& e) {
        log::Warning(std::string("[AccountLink] GPGS 인증 실패: ") + e.what());
        co_return SignInPair{SignInOutcome::Failed, std::nullopt};
    }
    // The plugin may answer inside Authenticate itself; no timer is started then.
    if (answer->IsCompleted()) co_return answer->Task().Result();
    const double timeout = interactive ? InteractiveTimeoutSeconds : SilentTimeoutSeconds;
    auto timedOut = std::make_shared<platform::async::CompletionSource<bool>>();
    platform::async::CancellationTokenSource timerSource;
    // Joins the caller's token with the local one, so the timer stops either when the caller gives
    // up or when the answer has come.
    platform::async::CancellationTokenSource linked = platform::async::CancellationTokenSource::CreateLinkedTokenSource({ct, timerSource.Token()});
    SignInTimer(timedOut, timeout, linked.Token()).Forget([](std::exception_ptr) {});
    // Whichever comes first: the answer or the time-out.
    std::function<bool()> settled = [&answer, &timedOut] { return answer->IsCompleted() || timedOut->IsCompleted(); };
    co_await platform::async::WaitUntil(settled);
    // Judged by the answer and not by the timer: if both have completed by the time the wait ends,
    // the answer wins.
    const bool wasTimeout = !answer->IsCompleted();
    timerSource.Cancel();
    // Looks again after the cancel, so an answer that arrived in between is returned below instead
    // of being thrown away.
    if (wasTimeout && !answer->IsCompleted()) {
        log::Warning(fmt::format("[AccountLink] 플랫폼 로그인 타임아웃({}s) — 콜백이 오지 않았다", timeout));
        answer->TrySetResult(SignInPair{SignInOutcome::Failed, std::nullopt});  // a late callback is ignored
        co_return SignInPair{SignInOutcome::Failed, std::nullopt};
    }
    co_return answer->Task().Result();
}

// Tries the account of the linked platform silently and falls back to the guest account. A failed
// sign-in, a platform login that created a new account, and a login failure without a hard block
// lead to the guest; other results are returned as they are.
platform::async::Task<AuthHandler::LoginOutcome> AccountLink::BootAuthenticateAsync(platform::async::CancellationToken ct) {
    const Platform device = DeviceLinkedPlatform();
    // A marker for a platform other than the one this build runs on is ignored, and the boot goes
    // straight to the guest login.
    if (device != Platform::None && device == Current) {
        platform::async::Task<SignInPair> signIn = SignInAsync(false, ct);
        const SignInPair signedIn = co_await std::move(signIn);
        if (!signedIn.second || signedIn.second->empty()) {
            log::Info("[AccountLink] 플랫폼 사일런트 로그인 실패 — 게스트로 진행");
        } else {
            platform::async::Task<AuthHandler::LoginOutcome> login = AuthHandler::LoginAsPlatformAsync(ToAuthPlatform(device), *signedIn.second, ct);
            const AuthHandler::LoginOutcome outcome = co_await std::move(login);
            // Success alone is not enough: the device was marked as linked, so its account should
            // already exist. A newly made one is not entered; the flag set below is handed out
            // later by ConsumeAccountMismatch.
            if (outcome.IsOk() && !AuthHandler::IsNewUser()) co_return outcome;
            if (outcome.IsOk()) {
                log::Warning("[AccountLink] 플랫폼 인증이 신규 계정을 만들었다 — 단말 계정이 바뀐 것으로 보고 게스트 복귀");
                SetAndSave(PREF_ACCOUNT_MISMATCH, 1);
            } else if (outcome.Block != NetBlock::None && outcome.Block != NetBlock::Session) {
                co_return outcome;
            }
        }
    }
    platform::async::Task<AuthHandler::LoginOutcome> guest = AuthHandler::LoginAsGuestAsync(ct);
    co_return co_await std::move(guest);
}

// --- the backend calls ---

platform::async::Task<AccountLink::LinkResult> AccountLink::LinkAsync(platform::async::CancellationToken ct) {
    platform::async::Task<SignInPair> signIn = SignInAsync(true, ct);
    const SignInPair signedIn = co_await std::move(signIn);
    if (signedIn.first == SignInOutcome::Cancelled) co_return LinkResult::Cancelled;
    if (signedIn.first != SignInOutcome::Ok || !signedIn.second) co_return LinkResult::Failed;
    const std::string authId = *signedIn.second;
    net::api::CreateAuthRequest request;
    request.AuthId = authId;
    request.Platform = AuthPlatform::Gpgs;
    // The lambda holds a pointer to request, which lives in this frame; the gated call is awaited
    // before the function returns, so the pointer stays valid.
    NetGate::CallOf<net::api::JsonValue> call = [&request, ct]() {
        net::api::IAuthClient* client = AuthClient();
        if (!client) return NotStarted<net::ApiResultOf<net::api::JsonValue>>();
        return client->CreateAsync(&request, ct);
    };
    platform::async::Task<NetCallResultOf<net::api::JsonValue>> gated =
        NetGate::RunAsync<net::api::JsonValue>(call, NetCallKind::Mutation, true, true, true, ct, "LinkAsync");
    const NetCallResultOf<net::api::JsonValue> result = co_await std::move(gated);
    LinkResult linkResult = LinkResult::Failed;
    if (result.IsSuccess()) {
        // Both records are updated: the preference steers the next boot, the list answers IsLinked
        // in this session.
        MarkDeviceLinked(Platform::Gpgs);
        AddLinked(AuthPlatform::Gpgs);
        linkResult = LinkResult::Ok;
    } else if (result.Outcome == NetOutcome::DefinitiveReject) {
        LinkStateSlot().ConflictAuthId = authId;
        linkResult = result.ErrorType == "AUTH_PLATFORM_CONFLICT_USER_INACTIVE" ? LinkResult::ConflictInactive : LinkResult::Conflict;
    }
    // Sent after the list was updated, so on success the names already include the new platform.
    if (IAccountLinkAnalytics* analytics = LinkPortSlot().Analytics) {
        analytics->SendSocialLink("Gpgs", LinkResultName(linkResult), LinkedPlatformNames());
    }
    co_return linkResult;
}

// Does not log in by itself: it marks the device as linked, and the next boot signs in to the
// platform and lands in the other account. The stored id serves as proof of a conflict and is
// cleared, so a second call answers false.
bool AccountLink::PrepareSwitchToConflictedAccount() {
    auto& conflict = LinkStateSlot().ConflictAuthId;
    if (!conflict || conflict->empty()) return false;
    MarkDeviceLinked(Platform::Gpgs);
    conflict.reset();
    return true;
}

platform::async::Task<void> AccountLink::RefreshLinkedAsync(platform::async::CancellationToken ct) {
    // Without a login there is no account to ask about, and the present list is kept.
    if (!AuthHandler::IsAuthenticated()) co_return;
    NetGate::CallOf<std::vector<net::api::AuthDataResponse>> call = [ct]() {
        net::api::IAuthClient* client = AuthClient();
        if (!client) return NotStarted<net::ApiResultOf<std::vector<net::api::AuthDataResponse>>>();
        return client->ListAsync(ct);
    };
    platform::async::Task<NetCallResultOf<std::vector<net::api::AuthDataResponse>>> gated =
        NetGate::RunAsync<std::vector<net::api::AuthDataResponse>>(call, NetCallKind::Read, false, true, false, ct,
                                                                   "RefreshLinkedAsync");
    const NetCallResultOf<std::vector<net::api::AuthDataResponse>> result = co_await std::move(gated);
    if (result.IsSuccess() && result.Value) {
        std::vector<AuthPlatform> linked;
        for (const auto& entry : *result.Value) {
            // Other kinds of sign-in on the account are left out, so they do not make IsLinked
            // true.
            if (entry.Platform == AuthPlatform::Gpgs || entry.Platform == AuthPlatform::GameCenter) linked.push_back(entry.Platform);
        }
        ReplaceLinked(std::move(linked));
        co_return;
    }
    // When the list cannot be fetched, the device marker stands in for it: a stored 2 gives a list
    // with GameCenter, no marker an empty one. A link made on another device is not seen until a
    // later refresh succeeds.
    const Platform device = DeviceLinkedPlatform();
    ReplaceLinked(device == Platform::None ? std::vector<AuthPlatform>{} : std::vector<AuthPlatform>{ToAuthPlatform(device)});
    log::Info(fmt::format("[AccountLink] 연동 목록 조회 실패({}) — 기기 플래그로 폴백", NetOutcomeName(result.Outcome)));
}

// Asks the backend to close the account and leaves a one-time flag for ConsumeJustUnregistered.
// The platform marker and the guest id are not touched here.
platform::async::Task<AccountLink::UnregisterResult> AccountLink::UnregisterAsync(platform::async::CancellationToken ct) {
    NetGate::CallOf<net::api::StringMap<int64_t>> call = [ct]() {
        net::api::IAuthClient* client = AuthClient();
        if (!client) return NotStarted<net::ApiResultOf<net::api::StringMap<int64_t>>>();
        return client->UnregisterAsync(ct);
    };
    platform::async::Task<NetCallResultOf<net::api::StringMap<int64_t>>> gated =
        NetGate::RunAsync<net::api::StringMap<int64_t>>(call, NetCallKind::Mutation, true, true, true, ct, "UnregisterAsync");
    const NetCallResultOf<net::api::StringMap<int64_t>> result = co_await std::move(gated);
    UnregisterResult outcome = UnregisterResult::Failed;
    if (result.IsSuccess()) {
        MarkJustUnregistered();
        outcome = UnregisterResult::Ok;
    } else if (result.ErrorType == "USER_ALREADY_UNREGISTERED") {
        MarkJustUnregistered();
        outcome = UnregisterResult::AlreadyUnregistered;
    } else {
        log::Warning(fmt::format("[AccountLink] 탈퇴 실패: {} {}", result.ErrorType.value_or(""), result.Message.value_or("")));
    }
    if (IAccountLinkAnalytics* analytics = LinkPortSlot().Analytics) {
        analytics->SendAccountDelete(outcome == UnregisterResult::Ok ? "Ok"
                                     : outcome == UnregisterResult::AlreadyUnregistered ? "AlreadyUnregistered"
                                                                                         : "Failed");
    }
    co_return outcome;
}

// Asks for the account behind the last login attempt to be reopened, identified by its auth id and
// platform. purgeAt is passed on to analytics and does not affect the call.
platform::async::Task<AccountLink::RestoreResult> AccountLink::RestoreAsync(int64_t purgeAt, platform::async::CancellationToken ct) {
    const auto& authId = AuthHandler::LastAuthId();
    if (!authId || authId->empty()) {
        log::Warning("[AccountLink] 복구할 authId 가 없다 — 인증 시도 없이 호출된 경로");
        co_return RestoreResult::Failed;
    }
    net::api::RestoreRequest request;
    net::api::AuthPlatformDto dto;
    dto.AuthId = *authId;
    dto.Platform = AuthHandler::LastAuthPlatform();
    request.AuthPlatformList = std::vector<net::api::AuthPlatformDto>{dto};
    NetGate::Call call = [&request, ct]() {
        net::api::IAuthClient* client = AuthClient();
        if (!client) return NotStarted<net::ApiResult>();
        return client->RestoreAsync(&request, ct);
    };
    platform::async::Task<NetCallResult> gated = NetGate::RunAsync(call, NetCallKind::Mutation, false, false, false, ct, "RestoreAsync");
    const NetCallResult result = co_await std::move(gated);
    // A success clears the code of an earlier failure, so LastRestoreErrorCode describes the
    // latest call that reached this point.
    LinkStateSlot().LastRestoreErrorCode = result.IsSuccess() ? std::nullopt : result.ErrorType;
    RestoreResult outcome = RestoreResult::Failed;
    if (result.IsSuccess()) {
        outcome = RestoreResult::Ok;
    } else if (result.ErrorType == "USER_ALREADY_PURGED") {
        outcome = RestoreResult::Purged;
    } else if (result.ErrorType == "USER_NOT_UNREGISTERED") {
        outcome = RestoreResult::NotUnregistered;
    } else {
        log::Warning(fmt::format("[AccountLink] 탈퇴 복구 실패: {} {}", result.ErrorType.value_or(""), result.Message.value_or("")));
    }
    if (IAccountLinkAnalytics* analytics = LinkPortSlot().Analytics) {
        // Indexed by the enum's number, so the order here must match the declaration of
        // RestoreResult; a value added or moved there needs the same change here.
        constexpr const char* names[] = {"Ok", "Purged", "NotUnregistered", "Failed"};
        analytics->SendAccountRecover(names[static_cast<int>(outcome)], purgeAt);
    }
    co_return outcome;
}

// Gives the device a brand-new guest account and sends the app back to the title, where the next
// boot finds no platform marker and takes the guest path.
platform::async::Task<void> AccountLink::StartNewGuestAsync() {
    if (IPreferences* prefs = Prefs()) {
        // NewGuid throws when its port is unbound. That happens before the first write, so the old
        // guest id and the markers are still intact.
        prefs->SetString(PREF_GUEST_ID, "Account_" + NewGuid());
        // The same keys as ClearDeviceLink, deleted here so that the new id and the removals share
        // one save.
        for (const auto key : {PREF_DEVICE_PLATFORM, PREF_ACCOUNT_MISMATCH, PREF_JUST_UNREGISTERED}) prefs->DeleteKey(key);
        prefs->Save();
    }
    log::Info("[AccountLink] 새로 시작 — 새 게스트 ID 저장, 재부팅");
    if (IAppReboot* reboot = NetGate::Ports().Reboot) {
        platform::async::Task<void> toTitle = reboot->ToTitleAsync();
        co_await std::move(toTitle);
    }
}

}  // namespace cb::session
