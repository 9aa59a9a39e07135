#pragma once
// A shop that sells through the registered shop service after one frame: it answers unknown
// products itself and hands every product priced in an in-game currency, free or for an ad to
// the registered service. Products of other prices (real money, none) are refused. Not
// registered by the root scope.

#include <string_view>

#include "services/contracts/EconomyServices.h"

namespace cb::services {

class IServiceHost;

class MockShopService final : public IShopService {
public:
    MockShopService(IShopService& registered, IServiceHost& host);

    Task<PurchaseResponse> Purchase(PurchaseRequest request) override;
    Task<GetPurchaseInfoResponse> GetPurchaseInfo(GetPurchaseInfoRequest request) override;
    Task<ResetProductsResponse> ResetProducts(ResetProductsRequest request) override;

private:
    IShopService& registered_;
    IServiceHost& host_;
};

}  // namespace cb::services
