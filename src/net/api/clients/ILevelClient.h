#pragma once
// The level data: snapshots of a group's levels, and a listing of level ids; both routes are
// exempt from payload encryption. The game calls neither.

#include <optional>
#include <string>

#include "net/api/records/LeaderboardRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class ILevelClient {
public:
    virtual ~ILevelClient() = default;
    virtual platform::async::Task<ApiResultOf<LevelSnapshotListResponse>> ListSnapshotAsync(LevelSnapshotRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<LevelIdListResponse>> ListIdWithIndexAsync(LevelIdListRequest* request, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
