#pragma once
// The backend's list of error codes with their HTTP statuses and default messages. The game does not call it.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/SocialRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IDev_ErrorClient {
public:
    virtual ~IDev_ErrorClient() = default;
    virtual platform::async::Task<ApiResultOf<DevErrorCodeListResponse>> CodesAsync(platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
