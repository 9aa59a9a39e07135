/*
 * Declares the client behind IPostClient, pairing each ApiResult-style override with a CoreAsync
 * method that takes the same parameters. Marking a post as read yields no data; the other
 * operations each return their own record type.
 */
#pragma once
// The post routes over the shared operation shape.

#include "net/api/clients/IPostClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class PostClient final : public ApiClientBase, public IPostClient {
public:
    using ApiClientBase::ApiClientBase;

    // The names match the method prefixes, so RewardAll is the shape for RewardAllAsync and
    // RewardAllCoreAsync.
    static const OperationShape Reward, RewardAll, Read, Status, List;

    // Claiming and reading take the same request type, so the method called, not the request,
    // decides whether a reward is collected.
    platform::async::Task<ApiResultOf<PostRewardClaimResponse>> RewardAsync(PostActionRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<PostRewardAllResponse>> RewardAllAsync(PostRewardAllRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResult> ReadAsync(PostActionRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<PostStatusResponse>> StatusAsync(platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<PostListResponse>> ListAsync(PostListRequest* request, platform::async::CancellationToken token = {}) override;

    // The bare forms of the operations above. The overrides are built on them, so a change to a
    // signature here must be carried into the matching lambda.
    platform::async::Task<PostRewardClaimResponse> RewardCoreAsync(PostActionRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<PostRewardAllResponse> RewardAllCoreAsync(PostRewardAllRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<void> ReadCoreAsync(PostActionRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<PostStatusResponse> StatusCoreAsync(platform::async::CancellationToken token = {});
    platform::async::Task<PostListResponse> ListCoreAsync(PostListRequest* request, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
