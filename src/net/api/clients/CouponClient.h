/*
 * Declares the coupon client, whose interface method reports an ApiResult and whose Core twin
 * carries no value.
 */
#pragma once
// The coupon routes over the shared operation shape.

#include "net/api/clients/ICouponClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class CouponClient final : public ApiClientBase, public ICouponClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Reward;

    platform::async::Task<ApiResult> RewardAsync(CouponRewardRequest* body, platform::async::CancellationToken token = {}) override;

    // Public but outside ICouponClient, so code holding the interface cannot call it and bypass
    // the ApiResult.
    platform::async::Task<void> RewardCoreAsync(CouponRewardRequest* body, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
