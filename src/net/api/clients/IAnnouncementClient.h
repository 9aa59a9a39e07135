/*
 * Defines the abstract call that fetches server notices, taking the page request by pointer and
 * delivering the list inside an ApiResultOf through an awaitable task.
 */
#pragma once
// The server notices, one page.

#include <optional>
#include <string>

#include "net/api/records/CouponRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IAnnouncementClient {
public:
    virtual ~IAnnouncementClient() = default;
    virtual platform::async::Task<ApiResultOf<AnnouncementListResponse>> ListAsync(AnnouncementListRequest* request, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
