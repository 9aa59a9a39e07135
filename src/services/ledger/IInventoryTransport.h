#pragma once
// The server side of the ledger: one inventory diff and one page of the inventory list, each a
// gated call (a diff as a mutation whose every attempt carries the order's request id, a list
// page as a read), and whether the backend is reachable at all (client started and logged in).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "session/gate/NetCallResult.h"

namespace cb::services {

struct InventoryLine {
    int32_t ItemId = 0;
    int64_t Count = 0;
};

// The lists are absent when the diff has no such line.
struct InventoryDiffOrder {
    std::string RequestId;
    std::optional<std::vector<InventoryLine>> Rewards;
    std::optional<std::vector<InventoryLine>> Consumes;
};

struct InventoryAfterCount {
    int32_t ItemId = 0;
    int64_t AfterCount = 0;
};

struct InventoryDiffAnswer {
    std::vector<InventoryAfterCount> Rewards;
    std::vector<InventoryAfterCount> Consumes;
};

struct InventoryListPage {
    std::vector<InventoryLine> Items;
};

class IInventoryTransport {
public:
    virtual ~IInventoryTransport() = default;
    virtual bool Online() const = 0;
    virtual platform::async::Task<session::NetCallResultOf<InventoryDiffAnswer>> DiffAsync(InventoryDiffOrder order,
                                                                                bool guard) = 0;
    virtual platform::async::Task<session::NetCallResultOf<InventoryListPage>> ListAsync(int32_t page, int32_t limit) = 0;
};

}  // namespace cb::services
