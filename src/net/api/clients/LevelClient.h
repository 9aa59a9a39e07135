/*
 * Declares the client behind ILevelClient, with an ApiResultOf override and a bare-response
 * CoreAsync method for each lookup. Both operations return a record, so neither uses the plain
 * ApiResult form.
 */
#pragma once
// The level routes over the shared operation shape.

#include "net/api/clients/ILevelClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class LevelClient final : public ApiClientBase, public ILevelClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape ListSnapshot, ListIdWithIndex;

    // The request is passed by pointer and must stay alive until the operation has finished with
    // it.
    platform::async::Task<ApiResultOf<LevelSnapshotListResponse>> ListSnapshotAsync(LevelSnapshotRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<LevelIdListResponse>> ListIdWithIndexAsync(LevelIdListRequest* request, platform::async::CancellationToken token = {}) override;

    platform::async::Task<LevelSnapshotListResponse> ListSnapshotCoreAsync(LevelSnapshotRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<LevelIdListResponse> ListIdWithIndexCoreAsync(LevelIdListRequest* request, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
