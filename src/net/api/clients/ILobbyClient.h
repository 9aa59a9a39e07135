/*
 * Defines the abstract version check, which needs no request record and delivers its answer inside
 * an ApiResultOf.
 */
#pragma once
// The lobby area: the version check.

#include "net/api/records/LobbyRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class ILobbyClient {
public:
    virtual ~ILobbyClient() = default;
    virtual platform::async::Task<ApiResultOf<CheckVersionResponse>> CheckVersionAsync(platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
