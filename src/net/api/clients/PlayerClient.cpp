/*
 * Sends the player operations by pairing each static OperationShape with a request and an exchange
 * helper. A call enters through an Async method, which wraps its CoreAsync partner in a lambda for
 * a base-class runner; operations with a response record use RunForResultAsync, while patch and
 * delete use RunWithoutDataAsync. The core methods are not coroutines: they return the helper's
 * task directly, so anything the exchange needs later has to be moved or copied into that call.
 */
#include "net/api/clients/PlayerClient.h"

namespace cb::net::api {

namespace {

// The 409 separates a nickname that is already taken from the 400, which reports input that failed
// validation. A caller can ask for another name on the first without treating the whole form as
// wrong.
constexpr DocumentedStatus PlayerCreateErrors[] = {{400, "입력 값 검증 실패"},
                                                   Unauthorized401,
                                                   Forbidden403,
                                                   {409, "NICKNAME_CONFLICT — 닉네임 중복"},
                                                   InternalError500};
constexpr DocumentedStatus PlayerCheckNicknameErrors[] = {
    {400, "입력 값 검증 실패"}, Unauthorized401, Forbidden403, InternalError500};
// The 400 covers several causes: the wrong owner, an unchanged nickname, a deleted player or a
// server ID mismatch. The status alone therefore does not tell them apart. Sending the current
// nickname again is an error here, not a successful no-op.
constexpr DocumentedStatus PlayerPatchErrors[] = {
    {400, "소유자 불일치 / 닉네임 미변경 / 삭제된 플레이어 / 서버 ID 불일치"},
    Unauthorized401,
    Forbidden403,
    {404, "USER_NOT_FOUND — 플레이어를 찾을 수 없음"},
    {409, "NICKNAME_CONFLICT — 닉네임 중복"},
    InternalError500};
// Asking for a player that belongs to someone else is documented as 400, not 403, while 404 means
// the player was not found.
constexpr DocumentedStatus PlayerGetErrors[] = {{400, "본인 소유가 아닌 playerId 조회 시"},
                                                Unauthorized401,
                                                Forbidden403,
                                                {404, "USER_NOT_FOUND — 플레이어를 찾을 수 없음"},
                                                InternalError500};
constexpr DocumentedStatus PlayerListErrors[] = {
    {400, "입력 값 검증 실패 (page/limit 범위 오류 등)"}, Unauthorized401, Forbidden403, InternalError500};
constexpr DocumentedStatus PlayerGetLastSelectedErrors[] = {Unauthorized401, Forbidden403, InternalError500};
// Deleting is not idempotent: a second delete of the same player is a 400. The same status also
// covers an attempt to delete the last player on the account, an owner mismatch and a server ID
// mismatch.
constexpr DocumentedStatus PlayerDeleteErrors[] = {
    {400,
     "PLAYER_ALREADY_DELETED — 이미 삭제된 플레이어 / 계정 마지막 플레이어 삭제 불가 / 소유자 불일치 / 서버 ID 불일치"},
    Unauthorized401,
    Forbidden403,
    {404, "USER_NOT_FOUND — 플레이어를 찾을 수 없음"},
    InternalError500};

}  // namespace

// The only shape in this client whose success status is 201, so the number must not be aligned
// with the 200 of its neighbours.
const OperationShape PlayerClient::Create{"POST", "api/player/create", 201, PlayerCreateResponse::RecordName,
                                          PlayerCreateErrors};
const OperationShape PlayerClient::CheckNickname{"POST", "api/player/check-nickname", 200,
                                                 PlayerCheckNicknameResponse::RecordName, PlayerCheckNicknameErrors};
// The empty record name belongs with the WithoutData runner and helper used below. Giving this
// operation a response would mean changing the shape, both method signatures and both calls
// together.
const OperationShape PlayerClient::Patch{"PATCH", "api/player/patch", 200, {}, PlayerPatchErrors};
// The trailing slash matters because the id is appended to this path: an id of 42 gives
// "api/player/42".
const OperationShape PlayerClient::Get{"GET", "api/player/", 200, PlayerGetResponse::RecordName, PlayerGetErrors};
const OperationShape PlayerClient::List{"GET", "api/player/list", 200, PlayerListResponse::RecordName,
                                        PlayerListErrors};
const OperationShape PlayerClient::GetLastSelected{"GET", "api/player/last-selected", 200,
                                                   GetLastSelectedResponse::RecordName, PlayerGetLastSelectedErrors};
// A DELETE that still carries a request body, so it goes through the same body helper as the
// patch.
const OperationShape PlayerClient::Delete{"DELETE", "api/player/delete", 200, {}, PlayerDeleteErrors};

platform::async::Task<ApiResultOf<PlayerCreateResponse>> PlayerClient::CreateAsync(PlayerCreateRequest* body,
                                                                         platform::async::CancellationToken token) {
    // The lambda holds a copy of the pointer, not of the request. The caller keeps ownership, and
    // both the request and this client must remain valid when the lambda runs.
    return RunForResultAsync<PlayerCreateResponse>(
        [this, body, token]() mutable { return CreateCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<PlayerCheckNicknameResponse>> PlayerClient::CheckNicknameAsync(PlayerCheckNicknameRequest* body,
                                                                                       platform::async::CancellationToken token) {
    return RunForResultAsync<PlayerCheckNicknameResponse>(
        [this, body, token]() mutable { return CheckNicknameCoreAsync(body, token); });
}

platform::async::Task<ApiResult> PlayerClient::PatchAsync(PlayerPatchRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return PatchCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<PlayerGetResponse>> PlayerClient::GetAsync(std::optional<std::string> playerId,
                                                                   platform::async::CancellationToken token) {
    // The id is moved into the lambda, so it does not depend on the caller's string. Inside, it is
    // passed on as a copy, which leaves the captured id intact after the call.
    return RunForResultAsync<PlayerGetResponse>(
        [this, playerId = std::move(playerId), token]() mutable { return GetCoreAsync(playerId, token); });
}

platform::async::Task<ApiResultOf<PlayerListResponse>> PlayerClient::ListAsync(PlayerListRequest* request,
                                                                     platform::async::CancellationToken token) {
    return RunForResultAsync<PlayerListResponse>(
        [this, request, token]() mutable { return ListCoreAsync(request, token); });
}

platform::async::Task<ApiResultOf<GetLastSelectedResponse>> PlayerClient::GetLastSelectedAsync(platform::async::CancellationToken token) {
    // There is no request to capture, so only the client pointer and the token go into the lambda.
    return RunForResultAsync<GetLastSelectedResponse>(
        [this, token]() mutable { return GetLastSelectedCoreAsync(token); });
}

platform::async::Task<ApiResult> PlayerClient::DeleteAsync(PlayerDeleteRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return DeleteCoreAsync(body, token); });
}

platform::async::Task<PlayerCreateResponse> PlayerClient::CreateCoreAsync(PlayerCreateRequest* body,
                                                                platform::async::CancellationToken token) {
    return BodyExchangeAsync<PlayerCreateResponse>(Create, body, std::move(token));
}

platform::async::Task<PlayerCheckNicknameResponse> PlayerClient::CheckNicknameCoreAsync(PlayerCheckNicknameRequest* body,
                                                                              platform::async::CancellationToken token) {
    return BodyExchangeAsync<PlayerCheckNicknameResponse>(CheckNickname, body, std::move(token));
}

platform::async::Task<void> PlayerClient::PatchCoreAsync(PlayerPatchRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Patch, body, std::move(token));
}

platform::async::Task<PlayerGetResponse> PlayerClient::GetCoreAsync(std::optional<std::string> playerId,
                                                          platform::async::CancellationToken token) {
    // The shape, the parameter name and the optional id are passed together; a missing id is
    // forwarded as it is, without a check at this level. The moves are fine because both
    // parameters are local copies that are not used again.
    return PathExchangeAsync<PlayerGetResponse>(Get, "playerId", std::move(playerId), std::move(token));
}

platform::async::Task<PlayerListResponse> PlayerClient::ListCoreAsync(PlayerListRequest* request,
                                                            platform::async::CancellationToken token) {
    // The request's values go into the query here, in contrast to the body used by create,
    // nickname check, patch and delete.
    return QueryExchangeAsync<PlayerListResponse>(List, request, std::move(token));
}

platform::async::Task<GetLastSelectedResponse> PlayerClient::GetLastSelectedCoreAsync(platform::async::CancellationToken token) {
    return PlainExchangeAsync<GetLastSelectedResponse>(GetLastSelected, std::move(token));
}

platform::async::Task<void> PlayerClient::DeleteCoreAsync(PlayerDeleteRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Delete, body, std::move(token));
}

}  // namespace cb::net::api
