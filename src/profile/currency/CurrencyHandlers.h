#pragma once
// The handlers subscribed to currency codes, which every currency change source keeps alike:
// codes in first-subscription order, a code leaving with its last subscription, a subscription
// that may outlive the list (dropping it then does nothing), and changes sent to a copy of a
// code's handlers, so a handler may unsubscribe itself or another while a change is sent.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Subscription.h"
#include "profile/currency/ICurrencyChangeSource.h"

namespace cb::profile {

class CurrencyHandlers {
public:
    using Handler = ICurrencyChangeSource::Handler;
    using HandlerPtr = std::shared_ptr<const Handler>;

    CurrencyHandlers();

    // Adds the handler under the code; the subscription removes it. The added handler comes back
    // too, for the source to answer it at once with the current amount.
    std::pair<cb::Subscription, HandlerPtr> Add(const std::string& code, Handler handler);
    // (code, amount) to every handler of the code; nothing when the code has none.
    void Send(std::string_view code, int32_t amount) const;
    // Every handler of every code the amount it is given (codes without one are passed over), the
    // list as it is now: subscriptions made or dropped by the handlers do not change this replay.
    void Replay(const std::function<std::optional<int32_t>(const std::string& code)>& amountOf) const;
    std::vector<std::string> Codes() const;
    void Clear();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace cb::profile
