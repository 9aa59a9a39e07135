/*
 * Sends the leaderboard operations, each described by one static OperationShape that holds the
 * verb, path, success status, response record name and documented errors. An Async method wraps
 * its CoreAsync partner in a lambda and passes it to a base-class runner, which yields the
 * ApiResult form. The CoreAsync method pairs the shape with the exchange helper that fits the
 * request: a body for the write, a query for the reads.
 */
#include "net/api/clients/LeaderboardClient.h"

namespace cb::net::api {

namespace {

constexpr DocumentedStatus LeaderboardSetPlayerErrors[] = {
    Unauthorized401,
    {403, "PLAYER_RANK_READONLY — 읽기 전용 리더보드(정산 완료 등)"},
    InternalError500};
// The 404 means the player has no score on that board. It does not signal an unknown board, since
// a playerRankId is created on access.
constexpr DocumentedStatus LeaderboardGetPlayerErrors[] = {
    {401, "SESSION_INVALID — 서버별 랭킹 조회에 유효한 서버 세션이 필요함"},
    {403, "PLAYER_RANK_READ_RESTRICTED — 게임 전용 랭킹 API 사용 필요"},
    {404, "플레이어가 해당 리더보드에 점수 기록이 없음 (playerRankId는 접근 시 자동 생성됨)"},
    InternalError500};
// Same 401 and 403 causes as the single-player read, but with no 404 entry.
constexpr DocumentedStatus LeaderboardListPlayerErrors[] = {
    {401, "SESSION_INVALID — 서버별 랭킹 조회에 유효한 서버 세션이 필요함"},
    {403, "PLAYER_RANK_READ_RESTRICTED — 게임 전용 랭킹 API 사용 필요"},
    InternalError500};

}  // namespace

// The record name is left empty because this operation returns no data, which matches the void
// core task.
const OperationShape LeaderboardClient::SetPlayer{"POST", "api/leaderboard/set", 200, {}, LeaderboardSetPlayerErrors};
const OperationShape LeaderboardClient::GetPlayer{"GET", "api/leaderboard/player", 200, LeaderboardEntryResponse::RecordName, LeaderboardGetPlayerErrors};
const OperationShape LeaderboardClient::ListPlayer{"GET", "api/leaderboard/list", 200, LeaderboardListResponse::RecordName, LeaderboardListPlayerErrors};

platform::async::Task<ApiResult> LeaderboardClient::SetPlayerAsync(LeaderboardSetRequest* body, platform::async::CancellationToken token) {
    // Only the pointer is captured, so the request object and this client must still exist when
    // the lambda runs.
    return RunWithoutDataAsync([this, body, token]() mutable { return SetPlayerCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<LeaderboardEntryResponse>> LeaderboardClient::GetPlayerAsync(LeaderboardGetRequest* request, platform::async::CancellationToken token) {
    return RunForResultAsync<LeaderboardEntryResponse>([this, request, token]() mutable { return GetPlayerCoreAsync(request, token); });
}

platform::async::Task<ApiResultOf<LeaderboardListResponse>> LeaderboardClient::ListPlayerAsync(LeaderboardListRequest* request, platform::async::CancellationToken token) {
    return RunForResultAsync<LeaderboardListResponse>([this, request, token]() mutable { return ListPlayerCoreAsync(request, token); });
}

platform::async::Task<void> LeaderboardClient::SetPlayerCoreAsync(LeaderboardSetRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(SetPlayer, body, std::move(token));
}

platform::async::Task<LeaderboardEntryResponse> LeaderboardClient::GetPlayerCoreAsync(LeaderboardGetRequest* request, platform::async::CancellationToken token) {
    return QueryExchangeAsync<LeaderboardEntryResponse>(GetPlayer, request, std::move(token));
}

platform::async::Task<LeaderboardListResponse> LeaderboardClient::ListPlayerCoreAsync(LeaderboardListRequest* request, platform::async::CancellationToken token) {
    return QueryExchangeAsync<LeaderboardListResponse>(ListPlayer, request, std::move(token));
}

}  // namespace cb::net::api
