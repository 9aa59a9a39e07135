#pragma once
// The shop routes, both secured.

#include "net/api/clients/IShopClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class ShopClient final : public ApiClientBase, public IShopClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Purchase, ListPurchaseHistory;

    async::Task<ApiResultOf<ShopPurchaseResult>> PurchaseAsync(ShopPurchaseRequest* body,
                                                               async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<ShopPurchaseHistoryResponse>> ListPurchaseHistoryAsync(
        ShopPurchaseHistoryRequest* request, async::CancellationToken token = {}) override;

    async::Task<ShopPurchaseResult> PurchaseCoreAsync(ShopPurchaseRequest* body, async::CancellationToken token = {});
    async::Task<ShopPurchaseHistoryResponse> ListPurchaseHistoryCoreAsync(ShopPurchaseHistoryRequest* request,
                                                                          async::CancellationToken token = {});
};

}  // namespace cb::net::api
