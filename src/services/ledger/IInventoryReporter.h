#pragma once
// Where the ledger reports what it changed: the currency-change analytics event, the obtain
// telemetry and the special-card obtains that triggered offers count. The ledger calls it only
// with a non-empty reason tag.

#include <cstdint>
#include <string>
#include <vector>

#include "text/tokens/ObtainableItem.h"

namespace cb::profile {
class Currency;
}

namespace cb::services {

class IInventoryReporter {
public:
    virtual ~IInventoryReporter() = default;
    virtual void CurrencyChanged(const profile::Currency& currency, int32_t amount, bool earned, const std::string& at,
                                 const std::string& atDetail) = 0;
    virtual void Obtained(const std::vector<text::ObtainableItem>& items, const std::string& at,
                          const std::string& atDetail, const std::vector<std::string>& itemDetails) = 0;
    virtual void ObtainedForOffers(const std::vector<text::ObtainableItem>& items, const std::string& at) = 0;
};

}  // namespace cb::services
