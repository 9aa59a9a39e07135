/*
 * Declares a client that offers each inventory operation in two forms: an Async override that
 * yields an ApiResult or ApiResultOf, and a CoreAsync method that yields the bare response.
 * Construction is inherited from ApiClientBase, so the class declares no constructor or instance
 * state of its own.
 */
#pragma once
// The inventory routes over the shared operation shape.

#include "net/api/clients/IInventoryClient.h"
#include "net/api/core/ApiClientBase.h"

namespace cb::net::api {

class InventoryClient final : public ApiClientBase, public IInventoryClient {
public:
    using ApiClientBase::ApiClientBase;

    // One shape per operation, static because a route does not vary between client instances.
    static const OperationShape Use, Diff, ChangeId, Get, List;

    platform::async::Task<ApiResultOf<InventoryEventResponse>> UseAsync(InventoryUseRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<InventoryEventResponse>> DiffAsync(InventoryDiffRequest* body, platform::async::CancellationToken token = {}) override;
    // Yields a plain ApiResult because its core task is void: there is no response record to hand
    // back.
    platform::async::Task<ApiResult> ChangeIdAsync(InventoryChangeIdRequest* body, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<InventoryGetResponse>> GetAsync(std::optional<std::string> inventoryId, platform::async::CancellationToken token = {}) override;
    platform::async::Task<ApiResultOf<InventoryListResponse>> ListAsync(InventoryListRequest* request, platform::async::CancellationToken token = {}) override;

    // These return types have no room for an ApiResult, so a direct caller gets only the response
    // and must handle failure separately.
    platform::async::Task<InventoryEventResponse> UseCoreAsync(InventoryUseRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<InventoryEventResponse> DiffCoreAsync(InventoryDiffRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<void> ChangeIdCoreAsync(InventoryChangeIdRequest* body, platform::async::CancellationToken token = {});
    platform::async::Task<InventoryGetResponse> GetCoreAsync(std::optional<std::string> inventoryId, platform::async::CancellationToken token = {});
    platform::async::Task<InventoryListResponse> ListCoreAsync(InventoryListRequest* request, platform::async::CancellationToken token = {});
};

}  // namespace cb::net::api
