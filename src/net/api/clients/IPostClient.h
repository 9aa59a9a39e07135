#pragma once
// The player's mailbox ("post"): list, read, claim one or all, and the unread count.

#include <optional>
#include <string>

#include "net/api/records/PostRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IPostClient {
public:
    virtual ~IPostClient() = default;
    virtual async::Task<ApiResultOf<PostRewardClaimResponse>> RewardAsync(PostActionRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<PostRewardAllResponse>> RewardAllAsync(PostRewardAllRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> ReadAsync(PostActionRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<PostStatusResponse>> StatusAsync(async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<PostListResponse>> ListAsync(PostListRequest* request, async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
