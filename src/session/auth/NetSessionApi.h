#pragma once
// The session's ports over the game's API clients: the auth and player operations of the login
// (IAuthApi) and the version check as the gate's reconnect probe.

#include <exception>
#include <functional>

#include "session/auth/AuthHandler.h"
#include "session/gate/NetGatePorts.h"

namespace cb::net::api {
class NetClientManager;
class IAuthClient;
class ILobbyClient;
class IPlayerClient;
class IPlayerDataClient;
class ISpecClient;
}  // namespace cb::net::api

namespace cb::session {

// The clients of the current start of the backend client, read at each call (they are made by
// each start-up and dropped by shutdown); a getter that gives none means "not started".
struct NetSessionClients {
    std::function<bool()> IsStarted;
    std::function<net::api::IAuthClient*()> Auth;
    std::function<net::api::IPlayerClient*()> Player;
    std::function<net::api::ILobbyClient*()> Lobby;
    std::function<net::api::IPlayerDataClient*()> PlayerData;
    std::function<net::api::ISpecClient*()> Spec;

    // The game's client manager's.
    static NetSessionClients Of(net::api::NetClientManager& manager);
};

class NetAuthApi final : public IAuthApi {
public:
    explicit NetAuthApi(NetSessionClients clients) : clients_(std::move(clients)) {}
    bool IsStarted() const override;
    platform::async::Task<net::ApiResultOf<AuthenticateAnswer>> AuthenticateAsync(AuthPlatform platform, std::string authId,
                                                                        platform::async::CancellationToken ct) override;
    platform::async::Task<net::ApiResultOf<PlayerAnswer>> GetPlayerAsync(std::string playerId) override;
    platform::async::Task<net::ApiResult> PatchPlayerAsync(std::string playerId, int32_t serverId, std::string nickname) override;

private:
    NetSessionClients clients_;
};

// The failure of a call made while the backend client has no clients ("NetClientManager is not
// started."), for calls to hand the gate.
std::exception_ptr NotStartedFailure();

// The lobby's version check, without cancellation, as far as the gate reads it (a failure
// without an answer when there is no lobby client).
platform::async::Task<GateProbeAnswer> CheckVersionProbeAsync(net::api::ILobbyClient* lobby);

}  // namespace cb::session
