#pragma once
// The shop routes, both secured.

#include "net/api/clients/IShopClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class ShopClient final : public ApiClientBase, public IShopClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Purchase, ListPurchaseHistory;

    platform::async::Task<ApiResultOf<ShopPurchaseResult>> PurchaseAsync(ShopPurchaseRequest* body,
                                                               platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<ShopPurchaseHistoryResponse>> ListPurchaseHistoryAsync(
        ShopPurchaseHistoryRequest* request, platform::async::CancellationToken token = {}) override;

    platform::async::Task<ShopPurchaseResult> PurchaseCoreAsync(ShopPurchaseRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<ShopPurchaseHistoryResponse> ListPurchaseHistoryCoreAsync(ShopPurchaseHistoryRequest* request,
                                                                          platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
