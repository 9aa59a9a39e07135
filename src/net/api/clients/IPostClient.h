/*
 * Sets the contract for the mailbox as asynchronous calls, where claims, the status and the list
 * return data and marking as read returns the outcome alone.
 */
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
    // Shares its request type with ReadAsync, so the method chosen, not the record, decides
    // between claiming and reading.
    virtual platform::async::Task<ApiResultOf<PostRewardClaimResponse>> RewardAsync(PostActionRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<PostRewardAllResponse>> RewardAllAsync(PostRewardAllRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> ReadAsync(PostActionRequest* body, platform::async::CancellationToken token = {}) = 0;
    // Needs no request record, unlike ListAsync, so a caller can ask for it without preparing a
    // page.
    virtual platform::async::Task<ApiResultOf<PostStatusResponse>> StatusAsync(platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<PostListResponse>> ListAsync(PostListRequest* request, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
