#pragma once
// The one ledger every currency change of a rule service goes through. `at` is the reason tag
// (snake case, such as "buddy_level_up") and `atDetail` the object code; both go to analytics
// only, never on the wire.
//
// Immediate operations (AddAsync, UseAsync, SetAsync, SettleAsync, ApplyObtainablesAsync) move a
// balance only once the server has answered; deferred ones change it at once and keep a signed
// pending delta that rides along with the next diff.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "services/ledger/SettleOutcome.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::profile {
class Currency;
}

namespace cb::services {

class IInventoryGateway {
public:
    virtual ~IInventoryGateway() = default;

    virtual platform::async::Task<bool> AddAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                       std::string atDetail) = 0;
    virtual platform::async::Task<bool> UseAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                       std::string atDetail) = 0;
    virtual platform::async::Task<bool> AddDeferredAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                               std::string atDetail) = 0;
    virtual platform::async::Task<bool> UseDeferredAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                               std::string atDetail) = 0;
    virtual platform::async::Task<SettleOutcome> SettleAsync() = 0;
    virtual platform::async::Task<void> SetAsync(const profile::Currency* currency, int32_t count) = 0;
    virtual platform::async::Task<bool> ApplyObtainablesAsync(std::vector<text::ObtainableItem> items, std::string at,
                                                    std::string atDetail, std::vector<std::string> itemDetails) = 0;
    virtual platform::async::Task<void> InitializeAsync() = 0;
    virtual platform::async::Task<void> ResyncAsync() = 0;
};

}  // namespace cb::services
