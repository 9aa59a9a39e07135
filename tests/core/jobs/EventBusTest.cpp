/*
 * Exercises a static notification bus and a static development flag, both of which keep state for
 * the whole process. Bus tests subscribe recorders, raise keys with counts and compare what
 * arrived, in which order and what was logged. Because subscriptions live in static state, the
 * fixture resets the bus before and after each test. The flag test has two branches, chosen by
 * whether NDEBUG is defined.
 */
#include "core/jobs/EventBus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/jobs/DevEntry.h"
#include "platform/base/Log.h"

namespace cb::core {
namespace {

using Seen = std::vector<std::pair<std::string, int32_t>>;

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { EventBus::ResetStatics(); }
    void TearDown() override { EventBus::ResetStatics(); }

    // The subscriber holds a reference to seen, so the vector must live as long as notifications
    // can still reach it. The tests therefore declare the vector before the subscription.
    platform::reactive::Subscription Record(Seen& seen) {
        return EventBus::OnNotifiedObs().Subscribe([&seen](const EventBusNotification& n) { seen.emplace_back(n.Key, n.Count); });
    }
};

TEST_F(EventBusTest, DeliversKeyAndCountAndRejectsEmptyKeysAndCountsBelowOne) {
    Seen seen;
    auto subscription = Record(seen);
    EventBus::Notify("Buddy.LevelUp", 1);
    EventBus::Notify("Enemy.Kill", 0);
    EventBus::Notify("Enemy.Kill", -3);
    EventBus::Notify("", 3);
    // A default string_view has a null data pointer, while the literal above has a valid pointer
    // and length zero. Both count as empty and must be dropped.
    EventBus::Notify(std::string_view{}, 3);
    EventBus::Notify("Gacha.Pull", 10);
    EXPECT_EQ(seen, (Seen{{"Buddy.LevelUp", 1}, {"Gacha.Pull", 10}}));
}

TEST_F(EventBusTest, AThrowingSubscriberIsLoggedAndTheOthersStillHearTheKey) {
    Seen before;
    Seen after;
    auto first = Record(before);
    // The failing subscriber sits between two recorders, so the test shows that its exception
    // neither reaches Notify's caller nor cuts off the one subscribed after it.
    auto failing = EventBus::OnNotifiedObs().Subscribe([](const EventBusNotification&) { throw std::runtime_error("tracker broke"); });
    auto last = Record(after);
    log::LogCapture capture;
    EventBus::Notify("Card.Use", 4);
    EventBus::Notify("Login", 1);
    EXPECT_EQ(before, (Seen{{"Card.Use", 4}, {"Login", 1}}));
    EXPECT_EQ(after, before);
    EXPECT_EQ(capture.Count(log::Level::Error, "[EventBus] A subscriber of \"Card.Use\" failed: tracker broke"), 1);
    // Two notifications give two errors: a subscriber that throws stays subscribed and is called
    // again for the next key.
    EXPECT_EQ(capture.Count(log::Level::Error), 2);
}

TEST_F(EventBusTest, NestedNotificationsAreDeliveredAtOnce) {
    std::vector<std::string> order;
    auto raiser = EventBus::OnNotifiedObs().Subscribe([&](const EventBusNotification& n) {
        order.push_back("raiser:" + n.Key);
        // The key check ends the recursion, since Nested itself raises nothing further.
        if (n.Key == "Campaign.Clear") EventBus::Notify("Nested", 1);
    });
    auto listener = EventBus::OnNotifiedObs().Subscribe([&](const EventBusNotification& n) { order.push_back("listener:" + n.Key); });
    EventBus::Notify("Campaign.Clear", 1);
    // Delivery is depth first: the inner Notify runs through both subscribers before the outer one
    // goes on, so listener hears Nested before Campaign.Clear although it was raised later.
    EXPECT_EQ(order, (std::vector<std::string>{"raiser:Campaign.Clear", "raiser:Nested", "listener:Nested",
                                               "listener:Campaign.Clear"}));
}

TEST_F(EventBusTest, ResetEndsEarlierSubscriptionsAndDisposingEndsOne) {
    Seen old;
    auto before = Record(old);
    // The reset cuts off the earlier recorder, yet the bus can be subscribed to again straight
    // away.
    EventBus::ResetStatics();
    Seen fresh;
    auto after = Record(fresh);
    EventBus::Notify("Login", 1);
    EXPECT_TRUE(old.empty());
    EXPECT_EQ(fresh, (Seen{{"Login", 1}}));
    after.Dispose();
    EventBus::Notify("Login", 1);
    EXPECT_EQ(fresh.size(), 1u);
    // Subscribing an empty function does not throw; it yields a subscription that is inactive from
    // the start.
    EXPECT_FALSE(EventBus::OnNotifiedObs().Subscribe({}).IsActive());
}

TEST(DevEntryTest, TheFlagExistsOnlyInDevelopmentBuilds) {
    DevEntry::ResetStatics();
    EXPECT_FALSE(DevEntry::IsActive());
    EXPECT_TRUE(DevEntry::EditorTestMode());
#if defined(NDEBUG)
    EXPECT_FALSE(DevEntry::IsAvailable());
    log::LogCapture capture;
    DevEntry::Mark(true);
    EXPECT_FALSE(DevEntry::IsActive());
    DevEntry::SetIsActive(true);
    EXPECT_FALSE(DevEntry::IsActive());
    // Each of the two attempts to set the flag logs one warning and leaves it false.
    EXPECT_EQ(capture.Count(log::Level::Warning, "[DevEntry]"), 2);
#else
    EXPECT_TRUE(DevEntry::IsAvailable());
    DevEntry::Mark(true);
    EXPECT_TRUE(DevEntry::IsActive());
    DevEntry::Mark(false);
    EXPECT_FALSE(DevEntry::IsActive());
    DevEntry::SetIsActive(true);
    DevEntry::ResetStatics();
    EXPECT_FALSE(DevEntry::IsActive());
#endif
    // Clearing the flag is valid in both kinds of build and leaves it false.
    DevEntry::Mark(false);
    EXPECT_FALSE(DevEntry::IsActive());
}

}  // namespace
}  // namespace cb::core
