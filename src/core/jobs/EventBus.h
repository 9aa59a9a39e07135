#pragma once
// The process-wide stream of (event key, count) notifications (static; main thread only).
// Rule services raise keys such as "Buddy.LevelUp" after a change; trackers and screens count
// or filter them. It keeps no history: a subscriber gets only what is raised while it is
// subscribed.
//
// Notify delivers synchronously to every current subscriber, in subscription order, before it
// returns; a subscriber may raise further keys, which are delivered at once, nested. A
// subscriber that throws is logged ("[EventBus] A subscriber of "Key" failed: ...") and the
// other subscribers still get the notification.
//
// ResetStatics runs at the earliest start-up stage (before any scene object exists): it ends
// every existing subscription and starts a new, empty stream.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/reactive/Subscription.h"

namespace cb::core {

struct EventBusNotification {
    std::string Key;
    int32_t Count = 0;
};

// The subscribing side of the bus's stream.
class EventBusStream {
public:
    using Handler = std::function<void(const EventBusNotification&)>;
    // Subscribes to the stream current at the time of the call; a missing handler gives an
    // ended subscription.
    [[nodiscard]] platform::reactive::Subscription Subscribe(Handler onNext) const;
};

class EventBus {
public:
    static EventBusStream OnNotifiedObs() { return {}; }
    // Raises (eventKey, count); nothing is raised when count is below 1 or the key is empty.
    static void Notify(std::string_view eventKey, int32_t count);
    static void ResetStatics();
};

}  // namespace cb::core
