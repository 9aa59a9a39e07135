/*
 * Plain data carried between callers and the economy service interfaces: a request goes in by
 * value, and the matching response comes back through a task. Responses extend ServiceResponse, so
 * the common outcome travels with the specific fields. Item lists use ObtainableList from the
 * growth records and may therefore be absent.
 */
#pragma once
// Request and response records of the economy services: currency, gacha, shop and coupon.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/contracts/GrowthRecords.h"

namespace cb::services {

struct AddCurrencyRequest {
    std::string CurrencyCode;
    int32_t Amount = 0;
};
struct AddCurrencyResponse : ServiceResponse { int32_t NewBalance = 0; };
struct UseCurrencyRequest {
    std::string CurrencyCode;
    int32_t Amount = 0;
};
struct UseCurrencyResponse : ServiceResponse { int32_t NewBalance = 0; };
struct GetBalanceRequest { std::string CurrencyCode; };
struct GetBalanceResponse : ServiceResponse {
    int32_t Balance = 0;
    // A double count of seconds, so fractions of a second are kept.
    std::chrono::duration<double> RemainingChargeTime{0};
};
struct CheckNeedCurrencyRequest {
    std::string CurrencyCode;
    int32_t Amount = 0;
};
struct CheckNeedCurrencyResponse : ServiceResponse {
    bool HasEnough = false;
    int32_t CurrentBalance = 0;
};
struct DrawGachaRequest {
    std::string GachaCode;
    int32_t Count = 0;
    // The member hides the type of the same name inside the struct, hence the services::
    // qualification.
    services::DrawType DrawType = services::DrawType::Currency;
};
struct DrawGachaResponse : ServiceResponse {
    ObtainableList Results;
    std::string CostCurrencyCode;
    int32_t CostAmount = 0;
    int32_t PickupSelectTicketsEarned = 0;
};
struct RedeemPickupSelectRequest {
    std::string GachaCode;
    std::string ChosenCardCode;
    int32_t Count = 1;
};
struct RedeemPickupSelectResponse : ServiceResponse { std::optional<text::ObtainableItem> Granted; };
// All three fields are strings, so swapping them in a positional initialiser still compiles.
struct PurchaseRequest {
    std::string ProductCode;
    std::string At;
    std::string AtDetail;
};
struct PurchaseResponse : ServiceResponse { ObtainableList RewardItems; };
struct GetPurchaseInfoRequest { std::string ProductCode; };
struct GetPurchaseInfoResponse : ServiceResponse {
    int32_t PurchaseCount = 0;
    int32_t RemainingCount = 0;
};
struct ResetProductsRequest {
    // Absent and empty are distinct values here; test for presence before reading the list.
    std::optional<std::vector<std::string>> ProductCodes;
    std::string ResetCountCode;
    tables::ResetDateType ResetDateType = tables::ResetDateType::None;
};
struct ResetProductsResponse : ServiceResponse {};
struct CouponRedeemRequest { std::string Code; };
struct CouponRedeemResponse : ServiceResponse { ObtainableList Rewards; };

}  // namespace cb::services
