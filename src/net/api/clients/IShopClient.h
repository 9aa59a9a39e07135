#pragma once
// The shop area: a purchase paid with in-game currency, settled by the backend, and the purchase history.

#include <optional>
#include <string>
#include <vector>

#include "net/api/records/ShopRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IShopClient {
public:
    virtual ~IShopClient() = default;
    virtual platform::async::Task<ApiResultOf<ShopPurchaseResult>> PurchaseAsync(ShopPurchaseRequest* body,
                                                                       platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<ShopPurchaseHistoryResponse>> ListPurchaseHistoryAsync(
        ShopPurchaseHistoryRequest* request, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
