#pragma once
// The leaderboards: set the player's score and profile, read the player's entry, read a page.

#include <optional>
#include <string>

#include "net/api/records/LeaderboardRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class ILeaderboardClient {
public:
    virtual ~ILeaderboardClient() = default;
    virtual platform::async::Task<ApiResult> SetPlayerAsync(LeaderboardSetRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<LeaderboardEntryResponse>> GetPlayerAsync(LeaderboardGetRequest* request, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<LeaderboardListResponse>> ListPlayerAsync(LeaderboardListRequest* request, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
