#pragma once
// The server routes, both secured. Join documents its own 401 text and reads no success body.

#include "net/api/clients/IServerClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class ServerClient final : public ApiClientBase, public IServerClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Join, List;

    platform::async::Task<ApiResult> JoinAsync(ServerJoinRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<ServerListResponse>> ListAsync(platform::async::CancellationToken token = {}) override;

    platform::async::Task<void> JoinCoreAsync(ServerJoinRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<ServerListResponse> ListCoreAsync(platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
