/*
 * Checks that an event calls its handlers in subscription order and that a subscription handle
 * controls how long its handler stays attached. Handles can be ended by a call, by being dropped
 * or from inside a handler, and may outlive the event.
 */
#include "core/common/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace cb::core {
namespace {

TEST(Event, RaisesInSubscriptionOrderAndStopsAfterUnsubscribe) {
    Event<int> event;
    std::vector<int> calls;
    auto a = event.Subscribe([&](int v) { calls.push_back(v * 10 + 1); });
    auto b = event.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    event.Raise(1);
    a.Unsubscribe();
    event.Raise(2);
    { auto dropped = std::move(b); }  // dropping the handle unsubscribes
    event.Raise(3);
    // The tens digit is the raised value and the units digit the handler, so 22 shows only the
    // second handler left for the second raise.
    EXPECT_EQ(calls, (std::vector<int>{11, 12, 22}));
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(Event, AHandlerMayUnsubscribeAnotherDuringARaise) {
    Event<> event;
    int second = 0;
    std::optional<Subscription> secondSub;
    auto first = event.Subscribe([&] { secondSub.reset(); });
    secondSub = event.Subscribe([&] { ++second; });
    event.Raise();  // the snapshot still calls the second handler this time
    event.Raise();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(event.SubscriberCount(), 1);
}

TEST(Event, ASubscriptionMayOutliveItsEvent) {
    auto event = std::make_unique<Event<>>();
    auto sub = event->Subscribe([] {});
    event.reset();
    // The event is already destroyed, so this must end the subscription without reaching into it.
    sub.Unsubscribe();
    EXPECT_FALSE(sub.IsActive());
}

}  // namespace
}  // namespace cb::core
