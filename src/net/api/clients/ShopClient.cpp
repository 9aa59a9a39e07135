#include "net/api/clients/ShopClient.h"

namespace cb::net::api {

namespace {

constexpr DocumentedStatus ShopPurchaseErrors[] = {
    {400, "판매 대상이 아닌 상품 (SHOP_ITEM_NOT_ENABLED) / 재화 부족 / specVersion 누락"},
    Unauthorized401,
    Forbidden403,
    {404, "스펙에 없는 상품 (SHOP_ITEM_NOT_FOUND)"},
    InternalError500};
constexpr DocumentedStatus ShopListPurchaseHistoryErrors[] = {Unauthorized401, Forbidden403, InternalError500};

}  // namespace

const OperationShape ShopClient::Purchase{"POST", "api/shop/purchase", 200, ShopPurchaseResult::RecordName,
                                          ShopPurchaseErrors};
const OperationShape ShopClient::ListPurchaseHistory{
    "GET", "api/shop/purchase-history", 200, ShopPurchaseHistoryResponse::RecordName, ShopListPurchaseHistoryErrors};

platform::async::Task<ApiResultOf<ShopPurchaseResult>> ShopClient::PurchaseAsync(ShopPurchaseRequest* body,
                                                                       platform::async::CancellationToken token) {
    return RunForResultAsync<ShopPurchaseResult>(
        [this, body, token]() mutable { return PurchaseCoreAsync(body, token); });
}

platform::async::Task<ApiResultOf<ShopPurchaseHistoryResponse>> ShopClient::ListPurchaseHistoryAsync(
    ShopPurchaseHistoryRequest* request, platform::async::CancellationToken token) {
    return RunForResultAsync<ShopPurchaseHistoryResponse>(
        [this, request, token]() mutable { return ListPurchaseHistoryCoreAsync(request, token); });
}

platform::async::Task<ShopPurchaseResult> ShopClient::PurchaseCoreAsync(ShopPurchaseRequest* body,
                                                              platform::async::CancellationToken token) {
    return BodyExchangeAsync<ShopPurchaseResult>(Purchase, body, std::move(token));
}

platform::async::Task<ShopPurchaseHistoryResponse> ShopClient::ListPurchaseHistoryCoreAsync(ShopPurchaseHistoryRequest* request,
                                                                                  platform::async::CancellationToken token) {
    return QueryExchangeAsync<ShopPurchaseHistoryResponse>(ListPurchaseHistory, request, std::move(token));
}

}  // namespace cb::net::api
