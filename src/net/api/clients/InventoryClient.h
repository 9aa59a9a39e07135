#pragma once
// The inventory routes over the shared operation shape.

#include "net/api/clients/IInventoryClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class InventoryClient final : public ApiClientBase, public IInventoryClient {
public:
    using ApiClientBase::ApiClientBase;

    static const OperationShape Use, Diff, ChangeId, Get, List;

    async::Task<ApiResultOf<InventoryEventResponse>> UseAsync(InventoryUseRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<InventoryEventResponse>> DiffAsync(InventoryDiffRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResult> ChangeIdAsync(InventoryChangeIdRequest* body, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<InventoryGetResponse>> GetAsync(std::optional<std::string> inventoryId, async::CancellationToken token = {}) override;
    async::Task<ApiResultOf<InventoryListResponse>> ListAsync(InventoryListRequest* request, async::CancellationToken token = {}) override;

    async::Task<InventoryEventResponse> UseCoreAsync(InventoryUseRequest* body, async::CancellationToken token = {});
    async::Task<InventoryEventResponse> DiffCoreAsync(InventoryDiffRequest* body, async::CancellationToken token = {});
    async::Task<void> ChangeIdCoreAsync(InventoryChangeIdRequest* body, async::CancellationToken token = {});
    async::Task<InventoryGetResponse> GetCoreAsync(std::optional<std::string> inventoryId, async::CancellationToken token = {});
    async::Task<InventoryListResponse> ListCoreAsync(InventoryListRequest* request, async::CancellationToken token = {});
};

}  // namespace cb::net::api
