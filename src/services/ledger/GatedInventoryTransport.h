#pragma once
// The ledger's transport over the server call gate: a diff runs as a mutation (re-run by the gate
// only after a healed session, never after an unknown outcome) inside a request-id scope of its
// order's id, so every attempt carries that id; a list page runs as a read without the input
// guard. Both allow session recovery and reconnects and take no cancellation.

#include <functional>

#include "services/ledger/IInventoryCalls.h"
#include "services/ledger/IInventoryTransport.h"

namespace cb::services {

class GatedInventoryTransport final : public IInventoryTransport {
public:
    // online: the backend client is started and the player is logged in.
    GatedInventoryTransport(IInventoryCalls& calls, std::function<bool()> online);

    bool Online() const override;
    platform::async::Task<session::NetCallResultOf<InventoryDiffAnswer>> DiffAsync(InventoryDiffOrder order, bool guard) override;
    platform::async::Task<session::NetCallResultOf<InventoryListPage>> ListAsync(int32_t page, int32_t limit) override;

private:
    IInventoryCalls& calls_;
    std::function<bool()> online_;
};

}  // namespace cb::services
