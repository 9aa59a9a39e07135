/*
 * Keeps one process-wide login record and runs the backend calls that fill it. The guest login,
 * the platform login and the re-login all end in LoginAsync, which goes through NetGate and writes
 * the account fields only after a success. The nickname calls then take the player id from that
 * record. Ports must be bound first: without an API the calls report an error or do nothing.
 */
#include "session/auth/AuthHandler.h"

#include <fmt/format.h>

#include "core/sceneutils/VantorelAuth.h"
#include "net/api/records/AuthRecords.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "session/gate/NetGate.h"

namespace cb::session {

namespace {

// LastAuthId and LastAuthPlatform are written before an attempt is sent, Succeeded only after the
// backend accepts it. After a guest login and a failed Gpgs attempt, LastAuthPlatform is Gpgs
// while Succeeded still holds the guest pair.
struct AuthState {
    int64_t Uid = 0;
    std::optional<std::string> PlayerId;
    int32_t ServerId = 0;
    bool IsNewUser = false;
    bool IsAuthenticated = false;
    std::optional<std::string> Nickname;
    std::optional<std::string> LastAuthId;
    AuthPlatform LastAuthPlatform = AuthPlatform::Guest;
    // The credentials of the latest successful login.
    std::optional<std::pair<AuthPlatform, std::string>> Succeeded;
};

// The handler's one record: the login state and the nickname's change event.
struct AuthStatics {
    AuthState state;
    Event<> nicknameChanged;
};

// The record is built on first use, so it does not depend on the initialization order of other
// statics.
AuthStatics& AuthRecord() {
    static AuthStatics statics;
    return statics;
}

AuthState& State() { return AuthRecord().state; }

Event<>& NicknameEvent() { return AuthRecord().nicknameChanged; }

using AuthPorts = PortsAccessPoint<"AuthHandler.Ports", AuthHandler::Ports>;

const AuthHandler::Ports& PortSlot() { return AuthPorts::BoundOrEmpty(); }

// A default LoginOutcome is already an Error with no block, PurgeAt 0 and no code, which fits
// failures that have no backend answer to pass on.
AuthHandler::LoginOutcome ErrorOutcome() { return {}; }



}  // namespace

std::string_view AuthPlatformName(AuthPlatform platform) {
    for (const auto& entry : net::api::EnumEntries(platform)) {
        if (entry.Value == platform) return entry.Name;
    }
    return "Unknown";
}

void AuthHandler::BindPorts(Ports ports) { AuthPorts::Bind(std::move(ports)); }

platform::async::Task<AuthHandler::LoginOutcome> AuthHandler::LoginAsGuestAsync(platform::async::CancellationToken ct) {
    // The id is asked for at each guest login, so a changed guest id takes effect on the next one.
    const auto& guestId = PortSlot().GuestAuthId;
    return LoginAsync(AuthPlatform::Guest, guestId ? guestId() : std::string(), std::move(ct));
}

platform::async::Task<AuthHandler::LoginOutcome> AuthHandler::LoginAsPlatformAsync(AuthPlatform platform, std::string authId,
                                                                         platform::async::CancellationToken ct) {
    // Returns a finished task before LoginAsync runs, so LastAuthId and LastAuthPlatform keep the
    // previous attempt.
    if (authId.empty()) {
        log::Warning(fmt::format("[Auth] {} authId 없음 — 인증 생략", AuthPlatformName(platform)));
        return platform::async::Task<LoginOutcome>::FromResult(ErrorOutcome());
    }
    return LoginAsync(platform, std::move(authId), std::move(ct));
}

platform::async::Task<AuthHandler::LoginOutcome> AuthHandler::ReloginAsync(platform::async::CancellationToken ct) {
    // The pair is copied into by-value parameters, so LoginAsync can overwrite Succeeded while it
    // runs.
    if (const auto& last = State().Succeeded) return LoginAsync(last->first, last->second, std::move(ct));
    return LoginAsGuestAsync(std::move(ct));
}

platform::async::Task<AuthHandler::LoginOutcome> AuthHandler::LoginAsync(AuthPlatform platform, std::string authId,
                                                               platform::async::CancellationToken ct) {
    IAuthApi* api = PortSlot().Api;
    if (!api || !api->IsStarted()) {
        log::Warning("[Auth] NetClientManager가 시작되지 않았습니다.");
        co_return ErrorOutcome();
    }
    // This reference is held across the co_await below. It stays valid because a reset assigns
    // into the same object instead of replacing it.
    AuthState& state = State();
    state.LastAuthId = authId;
    state.LastAuthPlatform = platform;
    try {
        NetGate::CallOf<AuthenticateAnswer> call = [api, platform, authId, ct]() {
            return api->AuthenticateAsync(platform, authId, ct);
        };
        // The gate's own re-login arrives here through ReloginAsync, so a change to these
        // arguments also affects a login started from inside the gate.
        platform::async::Task<NetCallResultOf<AuthenticateAnswer>> gated =
            NetGate::RunAsync<AuthenticateAnswer>(call, NetCallKind::Read, false, false, false, ct, "LoginAsync");
        const NetCallResultOf<AuthenticateAnswer> result = co_await std::move(gated);
        // A success without a value counts as a failure, since the answer is dereferenced below. A
        // failure leaves the account fields alone: with uid 42 logged in, a failed re-login still
        // reports 42 and IsAuthenticated true.
        if (!result.IsSuccess() || !result.Value) {
            log::Warning(fmt::format("[Auth] 인증 실패: {} {}", result.ErrorType.value_or(""), result.Message.value_or("")));
            LoginOutcome failed;
            failed.Block = result.Block;
            failed.PurgeAt = NetGate::PurgeAt(&result);
            failed.ErrorCode = result.ErrorType;
            co_return failed;
        }
        const AuthenticateAnswer& answer = *result.Value;
        state.Uid = answer.Uid;
        state.PlayerId = answer.PlayerId;
        state.ServerId = answer.ServerId;
        state.IsNewUser = answer.IsNewUser;
        state.IsAuthenticated = true;
        state.Succeeded = std::make_pair(platform, authId);
        core::VantorelAuth::SetUID(answer.Uid);
        if (IAuthAnalytics* analytics = PortSlot().Analytics) {
            // Has its own try because the login is already recorded. Without it, the outer catch
            // would return an Error for a login that succeeded.
            try {
                analytics->SetAccount(answer.Uid, answer.PlayerId);
            } catch (const std::exception& e) {
                log::Warning(std::string("[Telemetry] SetAccount 실패(로그인은 계속): ") + e.what());
            }
        }
        LoginOutcome ok;
        ok.Status = LoginStatus::Ok;
        co_return ok;
    } catch (const std::exception& e) {
        log::Warning(std::string("[Auth] 예외: ") + e.what());
        co_return ErrorOutcome();
    }
}

platform::async::Task<void> AuthHandler::FetchNicknameAsync() {
    AuthState& state = State();
    IAuthApi* api = PortSlot().Api;
    // A nickname already held is not read again; an empty one counts as not read.
    if (!state.IsAuthenticated || (state.Nickname && !state.Nickname->empty()) || !api) co_return;
    const std::string playerId = state.PlayerId.value_or("");
    NetGate::CallOf<PlayerAnswer> call = [api, playerId]() { return api->GetPlayerAsync(playerId); };
    platform::async::Task<NetCallResultOf<PlayerAnswer>> gated =
        NetGate::RunAsync<PlayerAnswer>(call, NetCallKind::Read, false, true, false, {}, "FetchNicknameAsync");
    const NetCallResultOf<PlayerAnswer> result = co_await std::move(gated);
    if (!result.IsSuccess() || !result.Value) {
        log::Info(fmt::format("[Auth] 닉네임 조회 실패 ({}/{}) — 이번 세션은 PlayerId 표시, 다음 부팅 재시도",
                              NetOutcomeName(result.Outcome), result.ErrorType.value_or("")));
        co_return;
    }
    // Unlike ChangeNicknameAsync, this does not raise the change event, so callers read Nickname
    // after the task completes.
    state.Nickname = result.Value->Nickname;
}

platform::async::Task<AuthHandler::ChangeOutcome> AuthHandler::ChangeNicknameAsync(std::string nickname) {
    IAuthApi* api = PortSlot().Api;
    if (!api) co_return ChangeOutcome::Error;
    const std::string playerId = State().PlayerId.value_or("");
    const int32_t serverId = State().ServerId;
    NetGate::Call call = [api, playerId, serverId, nickname]() { return api->PatchPlayerAsync(playerId, serverId, nickname); };
    platform::async::Task<NetCallResult> gated =
        NetGate::RunAsync(call, NetCallKind::Mutation, true, true, true, {}, "ChangeNicknameAsync");
    const NetCallResult result = co_await std::move(gated);
    if (result.IsSuccess()) {
        // Stored before the event is raised, so that listeners reading Nickname get the new one.
        State().Nickname = nickname;
        NicknameEvent().Raise();
        co_return ChangeOutcome::Ok;
    }
    // Both results leave the stored nickname as it was and raise no event.
    co_return result.Outcome == NetOutcome::DefinitiveReject ? ChangeOutcome::Rejected : ChangeOutcome::Error;
}

void AuthHandler::ResetForReboot() {
    // Runs before the reset, while the outgoing account can still be read from the handler. An
    // exception is only logged, so the reset below still happens.
    if (IAuthAnalytics* analytics = PortSlot().Analytics) {
        try {
            analytics->ClearAccount();
        } catch (const std::exception& e) {
            log::Warning(std::string("[Telemetry] ClearAccount 실패(재부팅은 계속): ") + e.what());
        }
    }
    ResetStatics();
}

void AuthHandler::ResetStatics() {
    // Also empties Succeeded, so a re-login after this is a guest login. The bound ports are kept
    // elsewhere and survive.
    State() = AuthState{};
    NicknameEvent().Clear();
}

int64_t AuthHandler::Uid() { return State().Uid; }
// The string getters return references into the live record; a caller that needs the value past a
// later login or reset must copy it.
const std::optional<std::string>& AuthHandler::PlayerId() { return State().PlayerId; }
int32_t AuthHandler::ServerId() { return State().ServerId; }
bool AuthHandler::IsNewUser() { return State().IsNewUser; }
bool AuthHandler::IsAuthenticated() { return State().IsAuthenticated; }
const std::optional<std::string>& AuthHandler::Nickname() { return State().Nickname; }
const std::optional<std::string>& AuthHandler::LastAuthId() { return State().LastAuthId; }
AuthPlatform AuthHandler::LastAuthPlatform() { return State().LastAuthPlatform; }
Event<>& AuthHandler::NicknameChanged() { return NicknameEvent(); }

}  // namespace cb::session
