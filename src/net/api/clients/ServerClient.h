#pragma once
// The server routes, both secured. Join documents its own 401 text and reads no success body.

#include "net/api/clients/IServerClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class ServerClient final : public ApiClientBase, public IServerClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Join, List;

    async::Task<ApiResult> JoinAsync(ServerJoinRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<ServerListResponse>> ListAsync(async::CancellationToken token = {}) override;

    async::Task<void> JoinCoreAsync(ServerJoinRequest* body, async::CancellationToken token = {});
    async::Task<ServerListResponse> ListCoreAsync(async::CancellationToken token = {});
};

}  // namespace cb::net::api
