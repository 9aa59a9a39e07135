#pragma once
// The two operations of the backend's inventory client the ledger uses, in the ledger's own
// records: POST "api/inventory/diff" and GET "api/inventory/list". The start-up adapts the
// generated inventory client to it.

#include <cstdint>

#include "net/common/ApiResult.h"
#include "platform/async/Task.h"
#include "services/ledger/IInventoryTransport.h"

namespace cb::services {

class IInventoryCalls {
public:
    virtual ~IInventoryCalls() = default;
    virtual platform::async::Task<net::ApiResultOf<InventoryDiffAnswer>> DiffAsync(InventoryDiffOrder order) = 0;
    virtual platform::async::Task<net::ApiResultOf<InventoryListPage>> ListAsync(int32_t page, int32_t limit) = 0;
};

}  // namespace cb::services
