#pragma once
// The ledger's two inventory operations over the generated inventory client: the diff with
// reward and consume lines (no metadata changes, no inventory ids) and a page of the listing.

#include "services/ledger/IInventoryCalls.h"

namespace cb::net::api {
class IInventoryClient;
}

namespace cb::services {

class InventoryClientCalls final : public IInventoryCalls {
public:
    explicit InventoryClientCalls(net::api::IInventoryClient& client) : client_(client) {}

    platform::async::Task<net::ApiResultOf<InventoryDiffAnswer>> DiffAsync(InventoryDiffOrder order) override;
    platform::async::Task<net::ApiResultOf<InventoryListPage>> ListAsync(int32_t page, int32_t limit) override;

private:
    net::api::IInventoryClient& client_;
};

}  // namespace cb::services
