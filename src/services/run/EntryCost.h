#pragma once
// The currency cost of one run entry as the configuration asset sets it (campaign runs, sweeps,
// expedition fast-forwards): none unless the asset exists, charges a currency, asks for more
// than 0 and names a currency of the tables.

#include <cstdint>
#include <memory>
#include <optional>

namespace cb::profile {
class Currency;
}
namespace cb::domain {
class IIODatabaseService;
}

namespace cb::services {

struct EntryCost {
    std::shared_ptr<const profile::Currency> Currency;
    int32_t PerEntry = 0;
};

std::optional<EntryCost> ChargedEntryCost(const domain::IIODatabaseService& ioDatabase);

}  // namespace cb::services
