#pragma once
// The server inventory: the diff of every currency change, the listing of balances, and the
// use, id change and single-entry reads the game never calls.

#include <optional>
#include <string>

#include "net/api/records/InventoryRecords.h"
#include "net/common/ApiResult.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::net::api {

class IInventoryClient {
public:
    virtual ~IInventoryClient() = default;
    virtual async::Task<ApiResultOf<InventoryEventResponse>> UseAsync(InventoryUseRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<InventoryEventResponse>> DiffAsync(InventoryDiffRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResult> ChangeIdAsync(InventoryChangeIdRequest* body, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<InventoryGetResponse>> GetAsync(std::optional<std::string> inventoryId, async::CancellationToken token = {}) = 0;
    virtual async::Task<ApiResultOf<InventoryListResponse>> ListAsync(InventoryListRequest* request, async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
