#pragma once
// Per-currency balances as the currency counters on screen follow them: the lobby's source
// follows the player's profile, the run's source the run's own currencies. Subscribing calls
// the new handler right away with the current amount when the code names a currency; dropping
// the subscription unsubscribes.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Subscription.h"

namespace cb::profile {

class Currency;

class ICurrencyChangeSource {
public:
    using Handler = std::function<void(const std::string& code, int32_t amount)>;
    virtual ~ICurrencyChangeSource() = default;
    [[nodiscard]] virtual cb::Subscription Subscribe(const std::string& code, Handler handler) = 0;
    // The maximum the counter shows the amount against, or -1 for none (the plain amount).
    virtual int32_t GetEffectiveMax(const Currency& currency) const {
        (void)currency;
        return -1;
    }
    // The reset charge the counter shows, or -1 to use the currency's own from its table row.
    virtual int32_t GetEffectiveResetCharge(const Currency& currency) const {
        (void)currency;
        return -1;
    }
};

}  // namespace cb::profile
