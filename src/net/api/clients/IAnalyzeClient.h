#pragma once
// The log upload: one log line with its level. The game does not call it.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/SocialRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IAnalyzeClient {
public:
    virtual ~IAnalyzeClient() = default;
    virtual platform::async::Task<ApiResult> LogAsync(AnalyzeLogRequest* body, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
