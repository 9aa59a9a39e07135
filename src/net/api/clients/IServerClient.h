#pragma once
// The server area: list the game servers with the account's own, and join one. The game calls neither.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/PlayerRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IServerClient {
public:
    virtual ~IServerClient() = default;
    virtual platform::async::Task<ApiResult> JoinAsync(ServerJoinRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<ServerListResponse>> ListAsync(platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
