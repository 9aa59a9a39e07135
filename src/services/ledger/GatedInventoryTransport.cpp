#include "services/ledger/GatedInventoryTransport.h"

#include "net/api/core/RequestIdHandler.h"
#include "session/gate/NetGate.h"

namespace cb::services {

GatedInventoryTransport::GatedInventoryTransport(IInventoryCalls& calls, std::function<bool()> online)
    : calls_(calls), online_(std::move(online)) {}

bool GatedInventoryTransport::Online() const { return online_ && online_(); }

platform::async::Task<session::NetCallResultOf<InventoryDiffAnswer>> GatedInventoryTransport::DiffAsync(InventoryDiffOrder order,
                                                                                             bool guard) {
    const auto scope = net::api::RequestIdHandler::Scope(order.RequestId);
    session::NetGate::CallOf<InventoryDiffAnswer> call = [this, &order] { return calls_.DiffAsync(order); };
    co_return co_await session::NetGate::RunAsync<InventoryDiffAnswer>(
        call, session::NetCallKind::Mutation, guard, true, true, platform::async::CancellationToken{}, "SendAsync");
}

platform::async::Task<session::NetCallResultOf<InventoryListPage>> GatedInventoryTransport::ListAsync(int32_t page,
                                                                                          int32_t limit) {
    session::NetGate::CallOf<InventoryListPage> call = [this, page, limit] { return calls_.ListAsync(page, limit); };
    co_return co_await session::NetGate::RunAsync<InventoryListPage>(
        call, session::NetCallKind::Read, false, true, true, platform::async::CancellationToken{}, "HydrateAsync");
}

}  // namespace cb::services
