#pragma once
// The post routes over the shared operation shape.

#include "net/api/clients/IPostClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class PostClient final : public ApiClientBase, public IPostClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Reward, RewardAll, Read, Status, List;

    async::Task<ApiResultOf<PostRewardClaimResponse>> RewardAsync(PostActionRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<PostRewardAllResponse>> RewardAllAsync(PostRewardAllRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResult> ReadAsync(PostActionRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<PostStatusResponse>> StatusAsync(async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<PostListResponse>> ListAsync(PostListRequest* request, async::CancellationToken token = {}) override;

    async::Task<PostRewardClaimResponse> RewardCoreAsync(PostActionRequest* body, async::CancellationToken token = {});
    async::Task<PostRewardAllResponse> RewardAllCoreAsync(PostRewardAllRequest* body, async::CancellationToken token = {});
    async::Task<void> ReadCoreAsync(PostActionRequest* body, async::CancellationToken token = {});
    async::Task<PostStatusResponse> StatusCoreAsync(async::CancellationToken token = {});
    async::Task<PostListResponse> ListCoreAsync(PostListRequest* request, async::CancellationToken token = {});
};

}  // namespace cb::net::api
