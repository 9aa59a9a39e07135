/*
 * Follows application pause, focus and quit messages from the world, through a hidden receiver
 * object, to handlers subscribed on static events. The start-up hooks must be registered before
 * the world starts, because starting it first empties the handler lists and then creates the
 * receiver; without a receiver nothing is relayed. The events are static and outlive a test, so
 * the fixture resets them afterwards. The last test uses the event type directly, from several
 * threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/sceneutils/AppLifeCycleEventDispatcher.h"
#include "platform/engine/World.h"

using namespace cb::core;
using cb::Subscription;
using cb::platform::engine::World;
using ::testing::ElementsAre;

namespace {

class AppLifeCycleTest : public ::testing::Test {
protected:
    World world;
    std::vector<std::string> heard;
    void SetUp() override {
        // The scenes build nothing; they are registered so that Start and the later scene change
        // have a builder to find.
        world.SceneBuilders().Register("Title/Title", [](World&, cb::platform::engine::Scene&) {});
        world.SceneBuilders().Register("Lobby/Robby", [](World&, cb::platform::engine::Scene&) {});
        AppLifeCycleEventDispatcher::RegisterStartupHooks(world.Hooks());
    }
    void TearDown() override { AppLifeCycleEventDispatcher::ResetStatics(); }
};

TEST_F(AppLifeCycleTest, ReceiverIsMadeAfterFirstSceneAndRelaysInOrder) {
    // The Subscription is held in a variable because dropping it would unsubscribe the handler.
    // The empty list after Start is therefore the work of the start-up stage and not of scope.
    auto early = AppLifeCycleEventDispatcher::OnPause().Subscribe([&](bool p) { heard.push_back(p ? "early true" : "early false"); });
    world.Start("Title/Title");
    // The earliest stage emptied the lists: the handler added before start-up is gone.
    EXPECT_FALSE(AppLifeCycleEventDispatcher::OnPause().HasSubscribers());
    ASSERT_NE(AppLifeCycleEventDispatcher::Receiver(), nullptr);
    auto& go = AppLifeCycleEventDispatcher::Receiver()->GetGameObject();
    EXPECT_EQ(go.Name(), "AppLifeCycleEventReceiver");
    EXPECT_TRUE(go.Hidden());
    EXPECT_TRUE(go.IsPersistent());

    auto a = AppLifeCycleEventDispatcher::OnPause().Subscribe([&](bool p) { heard.push_back(p ? "a true" : "a false"); });
    auto b = AppLifeCycleEventDispatcher::OnPause().Subscribe([&](bool p) { heard.push_back(p ? "b true" : "b false"); });
    auto f = AppLifeCycleEventDispatcher::OnFocus().Subscribe([&](bool h) { heard.push_back(h ? "focus" : "blur"); });
    auto q = AppLifeCycleEventDispatcher::OnQuit().Subscribe([&] { heard.push_back("quit"); });
    world.SendApplicationPause(true);
    world.SendApplicationFocus(false);
    world.SendApplicationPause(false);
    world.SendApplicationFocus(true);
    // It survives a single-mode scene change.
    world.LoadScene("Lobby/Robby");
    world.Quit();
    // The order shows two things: messages arrive as they were sent, and within one pause the
    // handlers run in the order they subscribed. The last three entries but one also show focus
    // and pause kept apart.
    EXPECT_THAT(heard, ElementsAre("a true", "b true", "blur", "a false", "b false", "focus", "quit"));
}

TEST_F(AppLifeCycleTest, NothingIsRelayedBeforeTheReceiverExists) {
    auto a = AppLifeCycleEventDispatcher::OnPause().Subscribe([&](bool) { heard.push_back("pause"); });
    world.SendApplicationPause(true);
    EXPECT_TRUE(heard.empty());
}

TEST_F(AppLifeCycleTest, HandlerRemovingItselfStaysInTheRaiseInProgress) {
    world.Start("Title/Title");
    // Declared before the handler that captures it by reference, since the handler disposes its
    // own subscription while it is being called.
    Subscription self;
    int selfCalls = 0, otherCalls = 0;
    self = AppLifeCycleEventDispatcher::OnPause().Subscribe([&](bool) {
        ++selfCalls;
        self.Dispose();
    });
    auto other = AppLifeCycleEventDispatcher::OnPause().Subscribe([&](bool) { ++otherCalls; });
    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
    // Of two raises the first handler hears one and the second hears both, so a removal during a
    // raise does not skip the next handler.
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 2);
}

TEST_F(AppLifeCycleTest, HandlerRegisteredTwiceAndRemovedOnceRunsOnce) {
    world.Start("Title/Title");
    int calls = 0;
    auto handler = [&](bool) { ++calls; };
    auto first = AppLifeCycleEventDispatcher::OnPause().Subscribe(handler);
    // The same callable subscribed twice makes two independent entries; disposing one leaves the
    // other in place.
    auto second = AppLifeCycleEventDispatcher::OnPause().Subscribe(handler);
    world.SendApplicationPause(true);
    EXPECT_EQ(calls, 2);
    second.Dispose();
    calls = 0;
    world.SendApplicationPause(false);
    EXPECT_EQ(calls, 1);
}

TEST(ConcurrentEventTest, SubscribingFromManyThreadsLosesNothing) {
    // Declared before subs, so the subscriptions are destroyed while the event still exists.
    ConcurrentEvent<int> event;
    constexpr int kThreads = 8, kEach = 100;
    // Sized before the threads start. Each thread then touches only its own inner vector, which
    // leaves the event and the atomic sum as the shared objects.
    std::vector<std::vector<Subscription>> subs(kThreads);
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) subs[t].push_back(event.Subscribe([&](int v) { sum += v; }));
            // Drop half again, racing with the others.
            subs[t].resize(kEach / 2);
        });
    for (auto& th : threads) th.join();
    // Shrinking from 100 to 50 destroys 50 subscriptions per thread, so 8 * 50 = 400 remain.
    // Raising 1 adds one per handler, so the sum must be 400 as well.
    EXPECT_EQ(event.SubscriberCount(), kThreads * kEach / 2);
    event.Raise(1);
    EXPECT_EQ(sum.load(), kThreads * kEach / 2);
}

}  // namespace
