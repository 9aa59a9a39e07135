#pragma once
// A small multicast event for the main thread. Subscribe returns a Subscription that
// unsubscribes when it is dropped (or on Dispose); it may outlive the event safely.
// Raise calls the handlers subscribed at the moment of the call, in the order of subscription
// (one unsubscribed during the call still runs this time); a handler may subscribe,
// unsubscribe or raise again while it runs. A handler subscribed twice runs twice. An exception
// from a handler goes to the caller of Raise and the later handlers do not run.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/base/HandlerList.h"
#include "platform/base/Subscription.h"

namespace cb {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // An empty handler gives an ended subscription.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        if (!handler) return {};
        return handlers_.Add(std::move(handler));
    }

    bool HasSubscribers() const noexcept { return !handlers_.IsEmpty(); }
    int32_t SubscriberCount() const noexcept { return static_cast<int32_t>(handlers_.Count()); }

    void Raise(Args... args) const {
        handlers_.ForEachRegistered([&](const Handler& handler) { handler(args...); });
    }

    // Unsubscribes everyone; earlier Subscriptions then do nothing when dropped.
    void Clear() { handlers_.Clear(); }

private:
    HandlerList<Handler> handlers_;
};

}  // namespace cb
