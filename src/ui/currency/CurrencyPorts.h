#pragma once
// The ports between the currency widgets and the screens that own balances and counters.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Subscription.h"

namespace cb::engine {
class Transform;
}

namespace cb::ui {

// Per-currency balances, provided by the lobby and by the run. Subscribing calls the new
// handler right away with the current amount; dropping the subscription unsubscribes.
class ICurrencyChangeSource {
public:
    using Handler = std::function<void(const std::string& code, int32_t amount)>;
    virtual ~ICurrencyChangeSource() = default;
    [[nodiscard]] virtual cb::Subscription Subscribe(const std::string& code, Handler handler) = 0;
};

// A place where the coins of a fly-in land (a lobby currency counter, a fallback anchor).
class ICurrencyDropTarget {
public:
    virtual ~ICurrencyDropTarget() = default;
    virtual engine::Transform* DestPoint() = 0;
    virtual void OnFlyBegin(int32_t amount, int32_t coinCount) = 0;
    virtual void OnArrive() = 0;
};

}  // namespace cb::ui
