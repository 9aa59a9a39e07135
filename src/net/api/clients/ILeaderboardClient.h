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
    virtual async::Task<ApiResult> SetPlayerAsync(LeaderboardSetRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<LeaderboardEntryResponse>> GetPlayerAsync(LeaderboardGetRequest* request, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<LeaderboardListResponse>> ListPlayerAsync(LeaderboardListRequest* request, async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
