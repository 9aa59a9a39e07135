/*
 * Sends the two level lookups, one as a POST with a body and one as a GET with a query. Each Async
 * method defers to its CoreAsync partner through a base-class runner, and the partner supplies the
 * shape and the request to the matching exchange helper.
 */
#include "net/api/clients/LevelClient.h"

namespace cb::net::api {

namespace {

constexpr DocumentedStatus LevelListSnapshotErrors[] = {
    Unauthorized401,
    Forbidden403,
    InternalError500};
// The 400 covers a limit above 50, so 50 is accepted and 51 is refused. The 404 means no level
// matches the given id and group together.
constexpr DocumentedStatus LevelListIdWithIndexErrors[] = {
    {400, "limit이 50 초과"},
    Unauthorized401,
    Forbidden403,
    {404, "지정한 id와 group에 해당하는 레벨 없음"},
    InternalError500};

}  // namespace

// A read that uses POST, so its LevelSnapshotRequest travels as a body and the core method must
// use the body helper.
const OperationShape LevelClient::ListSnapshot{"POST", "api/level/snapshot", 200, LevelSnapshotListResponse::RecordName, LevelListSnapshotErrors};
const OperationShape LevelClient::ListIdWithIndex{"GET", "api/level/list-id", 200, LevelIdListResponse::RecordName, LevelListIdWithIndexErrors};

platform::async::Task<ApiResultOf<LevelSnapshotListResponse>> LevelClient::ListSnapshotAsync(LevelSnapshotRequest* body, platform::async::CancellationToken token) {
    return RunForResultAsync<LevelSnapshotListResponse>([this, body, token]() mutable { return ListSnapshotCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<LevelIdListResponse>> LevelClient::ListIdWithIndexAsync(LevelIdListRequest* request, platform::async::CancellationToken token) {
    return RunForResultAsync<LevelIdListResponse>([this, request, token]() mutable { return ListIdWithIndexCoreAsync(request, token); });
}

platform::async::Task<LevelSnapshotListResponse> LevelClient::ListSnapshotCoreAsync(LevelSnapshotRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeAsync<LevelSnapshotListResponse>(ListSnapshot, body, std::move(token));
}

platform::async::Task<LevelIdListResponse> LevelClient::ListIdWithIndexCoreAsync(LevelIdListRequest* request, platform::async::CancellationToken token) {
    return QueryExchangeAsync<LevelIdListResponse>(ListIdWithIndex, request, std::move(token));
}

}  // namespace cb::net::api
