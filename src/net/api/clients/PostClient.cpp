/*
 * Sends the post operations: claiming one reward or several, marking a post as read, and fetching
 * the status or the list. Each Async method wraps its CoreAsync partner in a lambda for a
 * base-class runner, and the partner pairs a static shape with a body, query or plain exchange.
 * The shape, the runner and the helper must agree on whether the operation returns data.
 */
#include "net/api/clients/PostClient.h"

namespace cb::net::api {

namespace {

// The errorType names tell apart causes that share a status: a 400 is either an expired post or a
// post without rewards. A repeated claim is a 409, so a caller can recognise a reward that was
// already collected. The 500 has its own text for malformed reward data and therefore replaces the
// shared InternalError500 entry.
constexpr DocumentedStatus PostRewardErrors[] = {
    {400, "errorType: POST_EXPIRED (Post is expired.), POST_NO_REWARDS (Post has no claimable rewards.)"},
    Unauthorized401,
    Forbidden403,
    {404, "errorType: POST_NOT_FOUND (Post not found.)"},
    {409, "errorType: POST_ALREADY_REWARDED (Post reward already claimed.)"},
    {500, "errorType: POST_REWARDS_MALFORMED (Post rewards data is malformed.)"}};
// The 400 covers a request that fails validation, such as too many postIds. Unlike the single
// claim, this table has no entry for a post that is missing or already claimed.
constexpr DocumentedStatus PostRewardAllErrors[] = {
    {400, "잘못된 요청 (postIds 크기 초과 등 Bean Validation 실패). errorType: VALIDATION_FAILED"},
    Unauthorized401,
    Forbidden403,
    InternalError500};
// Reading an expired post is refused with a 400, just as claiming from it is, but there is no 409
// entry for reading a post twice.
constexpr DocumentedStatus PostReadErrors[] = {
    {400, "errorType: POST_EXPIRED (Post is expired.)"},
    Unauthorized401,
    Forbidden403,
    {404, "errorType: POST_NOT_FOUND (Post not found.)"},
    InternalError500};
constexpr DocumentedStatus PostStatusErrors[] = {
    Unauthorized401,
    Forbidden403,
    InternalError500};
constexpr DocumentedStatus PostListErrors[] = {
    Unauthorized401,
    Forbidden403,
    InternalError500};

}  // namespace

const OperationShape PostClient::Reward{"POST", "api/post/reward", 200, PostRewardClaimResponse::RecordName, PostRewardErrors};
const OperationShape PostClient::RewardAll{"POST", "api/post/reward-all", 200, PostRewardAllResponse::RecordName, PostRewardAllErrors};
// Shares PostActionRequest with the single claim but has no response record, hence the empty name.
const OperationShape PostClient::Read{"POST", "api/post/read", 200, {}, PostReadErrors};
const OperationShape PostClient::Status{"GET", "api/post/status", 200, PostStatusResponse::RecordName, PostStatusErrors};
const OperationShape PostClient::List{"GET", "api/post/list", 200, PostListResponse::RecordName, PostListErrors};

platform::async::Task<ApiResultOf<PostRewardClaimResponse>> PostClient::RewardAsync(PostActionRequest* body, platform::async::CancellationToken token) {
    // The captured pointer does not extend the request's lifetime, so the request must still be
    // valid when the lambda runs.
    return RunForResultAsync<PostRewardClaimResponse>([this, body, token]() mutable { return RewardCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<PostRewardAllResponse>> PostClient::RewardAllAsync(PostRewardAllRequest* body, platform::async::CancellationToken token) {
    return RunForResultAsync<PostRewardAllResponse>([this, body, token]() mutable { return RewardAllCoreAsync(body, token); });
}

platform::async::Task<ApiResult> PostClient::ReadAsync(PostActionRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return ReadCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<PostStatusResponse>> PostClient::StatusAsync(platform::async::CancellationToken token) {
    return RunForResultAsync<PostStatusResponse>([this, token]() mutable { return StatusCoreAsync(token); });
}

platform::async::Task<ApiResultOf<PostListResponse>> PostClient::ListAsync(PostListRequest* request, platform::async::CancellationToken token) {
    return RunForResultAsync<PostListResponse>([this, request, token]() mutable { return ListCoreAsync(request, token); });
}

platform::async::Task<PostRewardClaimResponse> PostClient::RewardCoreAsync(PostActionRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeAsync<PostRewardClaimResponse>(Reward, body, std::move(token));
}

platform::async::Task<PostRewardAllResponse> PostClient::RewardAllCoreAsync(PostRewardAllRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeAsync<PostRewardAllResponse>(RewardAll, body, std::move(token));
}

platform::async::Task<void> PostClient::ReadCoreAsync(PostActionRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Read, body, std::move(token));
}

platform::async::Task<PostStatusResponse> PostClient::StatusCoreAsync(platform::async::CancellationToken token) {
    // Status takes no parameters, so neither a body nor a query is passed along with the shape.
    return PlainExchangeAsync<PostStatusResponse>(Status, std::move(token));
}

platform::async::Task<PostListResponse> PostClient::ListCoreAsync(PostListRequest* request, platform::async::CancellationToken token) {
    return QueryExchangeAsync<PostListResponse>(List, request, std::move(token));
}

}  // namespace cb::net::api
