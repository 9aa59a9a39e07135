#include "net/api/clients/ServerClient.h"

namespace cb::net::api {

namespace {

constexpr DocumentedStatus ServerJoinErrors[] = {
    {400, "SERVER_NOT_JOINABLE — 현재 입장 불가 서버 / PLAYER_ALREADY_DELETED — 삭제된 플레이어"},
    {401, "SESSION_ID_MISSING — 세션 ID 누락"},
    Forbidden403,
    {404, "서버 또는 플레이어를 찾을 수 없음"},
    InternalError500};
constexpr DocumentedStatus ServerListErrors[] = {Unauthorized401, Forbidden403, InternalError500};

}  // namespace

const OperationShape ServerClient::Join{"POST", "api/server/join", 200, {}, ServerJoinErrors};
const OperationShape ServerClient::List{"GET", "api/server/list", 200, ServerListResponse::RecordName,
                                        ServerListErrors};

platform::async::Task<ApiResult> ServerClient::JoinAsync(ServerJoinRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return JoinCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<ServerListResponse>> ServerClient::ListAsync(platform::async::CancellationToken token) {
    return RunForResultAsync<ServerListResponse>([this, token]() mutable { return ListCoreAsync(token); });
}

platform::async::Task<void> ServerClient::JoinCoreAsync(ServerJoinRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Join, body, std::move(token));
}

platform::async::Task<ServerListResponse> ServerClient::ListCoreAsync(platform::async::CancellationToken token) {
    return PlainExchangeAsync<ServerListResponse>(List, std::move(token));
}

}  // namespace cb::net::api
