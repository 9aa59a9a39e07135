/*
 * Adapts the game's API clients to the session's ports: an operation fetches its client through a
 * getter at call time, builds the request, awaits the client and copies the answer into the
 * session's own types. When there is no client, the operation answers with a not-started failure
 * instead of throwing. The status and error part of an answer is carried over whatever the
 * outcome, the data only where the client's answer holds some. The version probe works the same
 * way, but takes the lobby client directly.
 */
#include "session/auth/NetSessionApi.h"

#include "net/api/manager/NetClientManager.h"
#include "net/common/NetErrors.h"

namespace cb::session {

namespace {

// The plain result of a typed answer, with the data converted where there is some.
template <class Out, class In, class Convert>
net::ApiResultOf<Out> Converted(const net::ApiResultOf<In>& in, Convert convert) {
    net::ApiResultOf<Out> out;
    // Assigning through the base class copies status, errors and exception in one step and leaves
    // Value alone, because the two data types differ.
    static_cast<net::ApiResult&>(out) = static_cast<const net::ApiResult&>(in);
    if (in.Value) out.Value = convert(*in.Value);
    return out;
}

// Packs the not-started exception into a plain result, so callers check one kind of failure and
// need no catch. The exception is set before net::Settle is given the result.
net::ApiResult NotStarted() {
    net::ApiResult result;
    result.Exception = NotStartedFailure();
    net::Settle(result);
    return result;
}

template <class T>
T* Get(const std::function<T*()>& getter) {
    // An unset getter counts as no client; calling an empty std::function would throw
    // std::bad_function_call.
    return getter ? getter() : nullptr;
}

}  // namespace

std::exception_ptr NotStartedFailure() {
    return std::make_exception_ptr(net::InvalidOperationError("NetClientManager is not started."));
}

NetSessionClients NetSessionClients::Of(net::api::NetClientManager& manager) {
    NetSessionClients clients;
    // The lambdas hold the manager by reference, so it has to outlive every copy of these clients.
    clients.IsStarted = [&manager] { return manager.IsStarted(); };
    clients.Auth = [&manager] { return manager.Auth(); };
    clients.Player = [&manager] { return manager.Player(); };
    clients.Lobby = [&manager] { return manager.Lobby(); };
    clients.PlayerData = [&manager] { return manager.PlayerData(); };
    clients.Spec = [&manager] { return manager.Spec(); };
    return clients;
}

// An unset getter reads as not started.
bool NetAuthApi::IsStarted() const { return clients_.IsStarted && clients_.IsStarted(); }

platform::async::Task<net::ApiResultOf<AuthenticateAnswer>> NetAuthApi::AuthenticateAsync(AuthPlatform platform,
                                                                                std::string authId,
                                                                                platform::async::CancellationToken ct) {
    net::api::IAuthClient* client = Get(clients_.Auth);
    if (!client) {
        net::ApiResultOf<AuthenticateAnswer> failed;
        static_cast<net::ApiResult&>(failed) = NotStarted();
        co_return failed;
    }
    net::api::AuthenticateRequest request;
    net::api::AuthPlatformDto dto;
    dto.AuthId = authId;
    dto.Platform = platform;
    request.AuthPlatformList = std::vector<net::api::AuthPlatformDto>{dto};
    // The client gets a pointer to request, a local of this coroutine; awaiting the call here
    // keeps it alive until the answer is in.
    platform::async::Task<net::ApiResultOf<net::api::AuthenticateResponse>> call = client->AuthenticateAsync(&request, ct);
    const net::ApiResultOf<net::api::AuthenticateResponse> answer = co_await std::move(call);
    co_return Converted<AuthenticateAnswer>(answer, [](const net::api::AuthenticateResponse& r) {
        // A missing PlayerId becomes an empty string, so callers cannot tell absent from empty.
        return AuthenticateAnswer{r.Uid, r.PlayerId.value_or(""), r.ServerId, r.IsNewUser};
    });
}

platform::async::Task<net::ApiResultOf<PlayerAnswer>> NetAuthApi::GetPlayerAsync(std::string playerId) {
    net::api::IPlayerClient* client = Get(clients_.Player);
    net::ApiResultOf<PlayerAnswer> out;
    if (!client) {
        static_cast<net::ApiResult&>(out) = NotStarted();
        co_return out;
    }
    platform::async::Task<net::ApiResultOf<net::api::PlayerGetResponse>> call = client->GetAsync(playerId);
    const net::ApiResultOf<net::api::PlayerGetResponse> answer = co_await std::move(call);
    static_cast<net::ApiResult&>(out) = static_cast<const net::ApiResult&>(answer);
    // An answer can succeed and still have no Item. The status then says success while Value stays
    // empty, so callers have to check both.
    if (answer.Value && answer.Value->Item) {
        const net::api::PlayerInfo& item = *answer.Value->Item;
        out.Value = PlayerAnswer{item.PlayerId.value_or(""), item.Nickname.value_or(""), item.ServerId};
    }
    co_return out;
}

platform::async::Task<net::ApiResult> NetAuthApi::PatchPlayerAsync(std::string playerId, int32_t serverId, std::string nickname) {
    net::api::IPlayerClient* client = Get(clients_.Player);
    if (!client) co_return NotStarted();
    net::api::PlayerPatchRequest request;
    request.PlayerId = playerId;
    request.ServerId = serverId;
    request.Nickname = nickname;
    platform::async::Task<net::ApiResult> call = client->PatchAsync(&request);
    // Awaited here because the client holds a pointer to the local request.
    co_return co_await std::move(call);
}

platform::async::Task<GateProbeAnswer> CheckVersionProbeAsync(net::api::ILobbyClient* lobby) {
    if (!lobby) {
        GateProbeAnswer none;
        none.Result = NotStarted();
        co_return none;
    }
    platform::async::Task<net::ApiResultOf<net::api::CheckVersionResponse>> call = lobby->CheckVersionAsync();
    const net::ApiResultOf<net::api::CheckVersionResponse> answer = co_await std::move(call);
    GateProbeAnswer probe;
    probe.Result = static_cast<const net::ApiResult&>(answer);
    // Without data both flags keep their defaults, so a failed probe has to be read from Result,
    // not from the flags.
    if (answer.Value) {
        probe.IsUnderMaintenance = answer.Value->IsUnderMaintenance;
        // Any update status other than FORCE leaves ForceUpdate false.
        probe.ForceUpdate = answer.Value->UpdateStatus == net::api::UpdateStatus::FORCE;
    }
    co_return probe;
}

}  // namespace cb::session
