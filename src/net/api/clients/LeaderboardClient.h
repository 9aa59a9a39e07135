#pragma once
// The leaderboard routes over the shared operation shape.

#include "net/api/clients/ILeaderboardClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class LeaderboardClient final : public ApiClientBase, public ILeaderboardClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape SetPlayer, GetPlayer, ListPlayer;

    async::Task<ApiResult> SetPlayerAsync(LeaderboardSetRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<LeaderboardEntryResponse>> GetPlayerAsync(LeaderboardGetRequest* request, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<LeaderboardListResponse>> ListPlayerAsync(LeaderboardListRequest* request, async::CancellationToken token = {}) override;

    async::Task<void> SetPlayerCoreAsync(LeaderboardSetRequest* body, async::CancellationToken token = {});
    async::Task<LeaderboardEntryResponse> GetPlayerCoreAsync(LeaderboardGetRequest* request, async::CancellationToken token = {});
    async::Task<LeaderboardListResponse> ListPlayerCoreAsync(LeaderboardListRequest* request, async::CancellationToken token = {});
};

}  // namespace cb::net::api
