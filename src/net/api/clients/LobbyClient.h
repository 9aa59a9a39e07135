#pragma once
// POST "api/lobby/check-version" with an empty text body; exempt from encryption and signing,
// so it can be called before any login.

#include "net/api/clients/ILobbyClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class LobbyClient final : public ApiClientBase, public ILobbyClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape CheckVersion;

    platform::async::Task<ApiResultOf<CheckVersionResponse>> CheckVersionAsync(platform::async::CancellationToken token = {}) override;
    platform::async::Task<CheckVersionResponse> CheckVersionCoreAsync(platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
