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
    virtual platform::async::Task<ApiResultOf<InventoryEventResponse>> UseAsync(InventoryUseRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<InventoryEventResponse>> DiffAsync(InventoryDiffRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResult> ChangeIdAsync(InventoryChangeIdRequest* body, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<InventoryGetResponse>> GetAsync(std::optional<std::string> inventoryId, platform::async::CancellationToken token = {}) = 0;
    virtual platform::async::Task<ApiResultOf<InventoryListResponse>> ListAsync(InventoryListRequest* request, platform::async::CancellationToken token = {}) = 0;
};

}  // namespace cb::net::api
