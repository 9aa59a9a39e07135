#pragma once
// Coupon redemption: the backend grants the coupon's rewards into the server inventory.

#include <optional>
#include <string>

#include "net/api/records/CouponRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class ICouponClient {
public:
    virtual ~ICouponClient() = default;
    virtual platform::async::Task<ApiResult> RewardAsync(CouponRewardRequest* body, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
