/*
 * Declares the client behind ILeaderboardClient: one write that yields no data and two reads that
 * yield a record. The overrides give callers an ApiResult form, and the CoreAsync methods give the
 * bare response.
 */
#pragma once
// The leaderboard routes over the shared operation shape.

#include "net/api/clients/ILeaderboardClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class LeaderboardClient final : public ApiClientBase, public ILeaderboardClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape SetPlayer, GetPlayer, ListPlayer;

    // A default argument is chosen by the static type of the call, so a call through the interface
    // uses the interface's default token, not this one.
    platform::async::Task<ApiResult> SetPlayerAsync(LeaderboardSetRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<LeaderboardEntryResponse>> GetPlayerAsync(LeaderboardGetRequest* request, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<LeaderboardListResponse>> ListPlayerAsync(LeaderboardListRequest* request, platform::async::CancellationToken token = {}) override;

    platform::async::Task<void> SetPlayerCoreAsync(LeaderboardSetRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<LeaderboardEntryResponse> GetPlayerCoreAsync(LeaderboardGetRequest* request, platform::async::CancellationToken token = {});
    platform::async::Task<LeaderboardListResponse> ListPlayerCoreAsync(LeaderboardListRequest* request, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
