#pragma once
// The level routes over the shared operation shape.

#include "net/api/clients/ILevelClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class LevelClient final : public ApiClientBase, public ILevelClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape ListSnapshot, ListIdWithIndex;

    async::Task<ApiResultOf<LevelSnapshotListResponse>> ListSnapshotAsync(LevelSnapshotRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<LevelIdListResponse>> ListIdWithIndexAsync(LevelIdListRequest* request, async::CancellationToken token = {}) override;

    async::Task<LevelSnapshotListResponse> ListSnapshotCoreAsync(LevelSnapshotRequest* body, async::CancellationToken token = {});
    async::Task<LevelIdListResponse> ListIdWithIndexCoreAsync(LevelIdListRequest* request, async::CancellationToken token = {});
};

}  // namespace cb::net::api
