/*
 * Redeems a coupon by posting the request record to one route, with RewardAsync wrapping
 * RewardCoreAsync so that the caller receives an ApiResult.
 */
#include "net/api/clients/CouponClient.h"

namespace cb::net::api {

namespace {

// A status alone does not identify the cause: 400 covers four error types, from not active to
// deleted, while an already used coupon has 409 to itself.
constexpr DocumentedStatus CouponRewardErrors[] = {
    {400, "errorType: COUPON_NOT_ACTIVE (Coupon is not active.), COUPON_NOT_AVAILABLE (Coupon is not available yet.), COUPON_EXPIRED (Coupon is expired.), COUPON_DELETED (Coupon is deleted.)"},
    Unauthorized401,
    Forbidden403,
    {404, "errorType: COUPON_NOT_FOUND (Coupon not found.)"},
    {409, "errorType: COUPON_ALREADY_USED (Coupon already used.)"},
    {500, "errorType: COUPON_REWARDS_MALFORMED (Coupon rewards data is malformed.)"}};

}  // namespace

// The empty braces fill the slot for a response record name, as this route returns no data.
const OperationShape CouponClient::Reward{"POST", "api/coupon/reward", 200, {}, CouponRewardErrors};

platform::async::Task<ApiResult> CouponClient::RewardAsync(CouponRewardRequest* body, platform::async::CancellationToken token) {
    return RunWithoutDataAsync([this, body, token]() mutable { return RewardCoreAsync(body, token); });
}

platform::async::Task<void> CouponClient::RewardCoreAsync(CouponRewardRequest* body, platform::async::CancellationToken token) {
    return BodyExchangeWithoutDataAsync(Reward, body, std::move(token));
}

}  // namespace cb::net::api
