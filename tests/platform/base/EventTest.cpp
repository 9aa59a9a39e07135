#include "platform/base/Event.h"

#include "platform/base/HandlerList.h"
#include "platform/base/SpareBlocks.h"
#include "platform/base/Subscription.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace cb {
namespace {

TEST(Event, RaisesInSubscriptionOrderAndStopsAfterUnsubscribe) {
    Event<int> event;
    std::vector<int> calls;
    auto a = event.Subscribe([&](int v) { calls.push_back(v * 10 + 1); });
    auto b = event.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    event.Raise(1);
    a.Dispose();
    event.Raise(2);
    { auto dropped = std::move(b); }  // dropping the handle unsubscribes
    event.Raise(3);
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
    sub.Dispose();
    EXPECT_FALSE(sub.IsActive());
}


TEST(Event, AHandlerSubscribedTwiceRunsTwiceAndEachHandleEndsOnlyItsOwn) {
    Event<> event;
    int calls = 0;
    auto handler = [&] { ++calls; };
    auto first = event.Subscribe(handler);
    auto second = event.Subscribe(handler);
    event.Raise();
    EXPECT_EQ(calls, 2);
    first.Dispose();
    event.Raise();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(second.IsActive());
}

TEST(Event, AHandlerAddedDuringARaiseFirstRunsInTheNextAndAnEmptyOneIsRefused) {
    Event<> event;
    int late = 0;
    std::optional<Subscription> added;
    auto first = event.Subscribe([&] {
        if (!added) added = event.Subscribe([&] { ++late; });
    });
    event.Raise();
    EXPECT_EQ(late, 0);
    event.Raise();
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(event.Subscribe({}).IsActive());
    EXPECT_EQ(event.SubscriberCount(), 2);
}

TEST(Event, ChangesBetweenAndDuringRaisesKeepTheOrderOfSubscription) {
    Event<> event;
    EXPECT_EQ(event.SubscriberCount(), 0);
    event.Raise();  // never subscribed: nothing to run
    event.Clear();
    std::vector<char> calls;
    std::optional<Subscription> c;
    std::optional<Subscription> e;
    auto a = event.Subscribe([&] {
        calls.push_back('a');
        if (c && !e) {
            c.reset();  // still runs in this raise
            e = event.Subscribe([&] { calls.push_back('e'); });
        }
    });
    auto b = event.Subscribe([&] { calls.push_back('b'); });
    c = event.Subscribe([&] { calls.push_back('c'); });
    b.Dispose();
    auto d = event.Subscribe([&] { calls.push_back('d'); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'c', 'd'}));
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'd', 'e'}));
    a.Dispose();
    d.Dispose();
    e.reset();
    EXPECT_FALSE(event.HasSubscribers());
    auto again = event.Subscribe([&] { calls.push_back('f'); });
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<char>{'f'}));
}

TEST(Subscription, ARegistrationThatEndsItselfEndsOnceAndIsNotKeptAlive) {
    struct Counted final : SubscriptionEnd {
        int ended = 0;
        void EndSubscription() override { ++ended; }
    };
    auto target = std::make_shared<Counted>();
    {
        Subscription handle{std::weak_ptr<SubscriptionEnd>(target)};
        EXPECT_TRUE(handle.IsActive());
        Subscription moved = std::move(handle);
        EXPECT_FALSE(handle.IsActive());  // NOLINT(bugprone-use-after-move): a moved-from handle is ended
        moved.Dispose();
        moved.Dispose();
        EXPECT_FALSE(moved.IsActive());
    }
    EXPECT_EQ(target->ended, 1);
    EXPECT_EQ(target.use_count(), 1) << "the handle holds only a weak reference";
    Subscription outlived{std::weak_ptr<SubscriptionEnd>(target)};
    target.reset();
    outlived.Dispose();  // the registration is gone: nothing to end, no crash
    EXPECT_FALSE(outlived.IsActive());
}

// The handler owns what holds both its event and its handle: ending the registration frees all
// of it, the handle that ends it included, and the event's other handlers stay registered until
// then and are ended with it.
TEST(Subscription, EndingARegistrationMayFreeItsEventAndTheHandleThatEndsIt) {
    struct Holder {
        Event<> event;
        Subscription own;
        Subscription other;
    };
    for (const bool delivering : {false, true}) {
        SCOPED_TRACE(delivering ? "ended during a delivery" : "ended outside a delivery");
        auto holder = std::make_shared<Holder>();
        const std::weak_ptr<Holder> watch = holder;
        int otherCalls = 0;
        Holder* raw = holder.get();
        raw->own = raw->event.Subscribe([keep = holder, raw, delivering] {
            if (delivering) raw->own.Dispose();
        });
        raw->other = raw->event.Subscribe([&otherCalls] { ++otherCalls; });
        holder.reset();
        ASSERT_FALSE(watch.expired()) << "only the first handler owns the holder now";
        if (delivering) {
            raw->event.Raise();  // the handler ends itself; the holder outlives the delivery
            EXPECT_EQ(otherCalls, 1) << "the event lives until the delivery that held the handler ends";
        } else {
            raw->own.Dispose();
        }
        EXPECT_TRUE(watch.expired()) << "ending the registration dropped the holder's last owner";
    }
}

TEST(Event, ClearEndsEverySubscription) {
    Event<int> event;
    int calls = 0;
    auto sub = event.Subscribe([&](int) { ++calls; });
    event.Clear();
    event.Raise(1);
    sub.Dispose();  // ended already: nothing happens
    auto again = event.Subscribe([&](int v) { calls += v; });
    event.Raise(5);
    EXPECT_EQ(calls, 5);
}

TEST(Subscription, DisposesOnceOnDropMoveAssignmentOrDispose) {
    int ended = 0;
    Subscription empty;
    EXPECT_FALSE(empty.IsActive());
    empty.Dispose();
    {
        Subscription a([&] { ++ended; });
        Subscription moved = std::move(a);
        EXPECT_FALSE(a.IsActive());  // NOLINT(bugprone-use-after-move): a moved-from handle is ended
        EXPECT_TRUE(moved.IsActive());
        moved = Subscription([&] { ended += 10; });  // ends the one it replaces
        EXPECT_EQ(ended, 1);
        moved.Dispose();
        moved.Dispose();
        EXPECT_EQ(ended, 11);
    }
    EXPECT_EQ(ended, 11);
    {
        IDisposable* asDisposable = nullptr;
        Subscription b([&] { ++ended; });
        asDisposable = &b;
        asDisposable->Dispose();
    }
    EXPECT_EQ(ended, 12);
}

// Moving any kind of handle (ended, an action, a list registration) into a new one or over any
// kind: whatever the target held ends once, the target then ends exactly what the source held,
// and the source is left ended.
TEST(Subscription, MovesCarryExactlyTheSourcesEndingOverEveryKindOfTarget) {
    enum class Kind { Ended, Action, Registration };
    HandlerList<std::function<void()>> list;
    auto make = [&list](Kind kind, int& ends) -> Subscription {
        switch (kind) {
            case Kind::Ended: return Subscription();
            case Kind::Action: return Subscription([&ends] { ++ends; });
            case Kind::Registration: {
                Subscription handle = list.Add([] {});
                // A registration's ending is seen as the list losing it.
                return Subscription([&ends, inner = std::make_shared<Subscription>(std::move(handle))] {
                    inner->Dispose();
                    ++ends;
                });
            }
        }
        return {};
    };
    auto plainRegistration = [&list] { return list.Add([] {}); };
    const Kind kinds[] = {Kind::Ended, Kind::Action, Kind::Registration};
    for (const Kind target : kinds) {
        for (const Kind source : kinds) {
            SCOPED_TRACE(testing::Message() << "target " << static_cast<int>(target) << ", source " << static_cast<int>(source));
            int targetEnds = 0, sourceEnds = 0;
            Subscription to = make(target, targetEnds);
            Subscription from = make(source, sourceEnds);
            const std::size_t before = list.Count();
            to = std::move(from);
            EXPECT_EQ(targetEnds, target == Kind::Ended ? 0 : 1) << "the replaced ending ran once";
            EXPECT_EQ(sourceEnds, 0);
            EXPECT_FALSE(from.IsActive());  // NOLINT(bugprone-use-after-move)
            EXPECT_EQ(to.IsActive(), source != Kind::Ended);
            Subscription carried(std::move(to));
            EXPECT_FALSE(to.IsActive());  // NOLINT(bugprone-use-after-move)
            carried.Dispose();
            carried.Dispose();
            EXPECT_EQ(sourceEnds, source == Kind::Ended ? 0 : 1);
            EXPECT_EQ(targetEnds, target == Kind::Ended ? 0 : 1);
            EXPECT_EQ(list.Count(), before - (source == Kind::Registration ? 1 : 0) - (target == Kind::Registration ? 1 : 0));
        }
    }
    // The list's own handles move the same way: the one moved over ends, the carried one stays.
    Subscription kept = plainRegistration();
    Subscription over = plainRegistration();
    ASSERT_EQ(list.Count(), 2u);
    over = std::move(kept);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_TRUE(over.IsActive());
    Subscription last(std::move(over));
    EXPECT_EQ(list.Count(), 1u);
    last.Dispose();
    EXPECT_EQ(list.Count(), 0u);
}

// Three registrations; the first one ends the second while it runs.
class FirstEndsSecond : public ::testing::Test {
protected:
    using List = HandlerList<std::function<void()>>;
    static void Call(const std::function<void()>& f) { f(); }

    void SetUp() override {
        first = list.Add([this] {
            calls.push_back(1);
            second.Dispose();
        });
        second = list.Add([this] { calls.push_back(2); });
        third = list.Add([this] { calls.push_back(3); });
    }

    std::vector<int> calls;
    Subscription first, second, third;
    List list;  // last: destroyed before the handles that outlive it
};

TEST_F(FirstEndsSecond, ForEachSkipsARegistrationEndedDuringTheDelivery) {
    list.ForEach(Call);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Count(), 2u);
}

TEST_F(FirstEndsSecond, ForEachRegisteredRunsEveryoneRegisteredWhenItBegan) {
    list.ForEachRegistered(Call);
    list.ForEachRegistered(Call);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(FirstEndsSecond, DrainEndsEachBeforeVisitingAndSkipsOnesEndedMeanwhile) {
    list.Drain(Call);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_TRUE(list.IsEmpty());
    list.ForEach(Call);
    EXPECT_EQ(calls.size(), 2u);  // all ended: nothing runs again
}

TEST(HandlerList, ChangesDuringADeliveryNeverShiftTheListItWalksAndLaterOnesKeepTheOrder) {
    HandlerList<std::function<void()>> list;
    std::vector<int> calls;
    Subscription a, b, c, d, e, f;
    a = list.Add([&] {
        calls.push_back(1);
        a.Dispose();  // ends itself: the next one still runs
        e = list.Add([&] { calls.push_back(5); });
    });
    b = list.Add([&] {
        calls.push_back(2);
        c.Dispose();
    });
    c = list.Add([&] { calls.push_back(3); });
    d = list.Add([&] { calls.push_back(4); });
    const auto deliver = [&] {
        calls.clear();
        list.ForEach([](const std::function<void()>& fn) { fn(); });
        return calls;
    };
    EXPECT_EQ(deliver(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(deliver(), (std::vector<int>{2, 4, 5}));
    // Between deliveries: end one in the middle, add one at the end.
    b.Dispose();
    f = list.Add([&] { calls.push_back(6); });
    EXPECT_EQ(deliver(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(list.Count(), 3u);
    list.Clear();
    EXPECT_EQ(deliver(), (std::vector<int>{}));
}

TEST(HandlerList, AHandlerMayDestroyTheListAndTheRestAreSkipped) {
    auto list = std::make_unique<HandlerList<std::function<void()>>>();
    int after = 0;
    auto killer = list->Add([&] { list.reset(); });
    auto later = list->Add([&] { ++after; });
    auto* raw = list.get();
    raw->ForEach([](const std::function<void()>& f) { f(); });
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(after, 0);
    later.Dispose();  // outlives the list: nothing happens
    EXPECT_FALSE(later.IsActive());
}

// Registrations ended by a handler after it destroyed the list (a delivery still holds their
// entries) must not reach the destroyed list; also after a change made the delivery's list a
// copy, and during a drain.
TEST(HandlerList, EndingRegistrationsOfADestroyedListDuringADeliveryDoesNothing) {
    using List = HandlerList<std::function<void()>>;
    const std::vector<std::function<void(List&)>> deliveries = {
        [](List& list) { list.ForEach([](const std::function<void()>& f) { f(); }); },
        [](List& list) { list.ForEachRegistered([](const std::function<void()>& f) { f(); }); },
        [](List& list) { list.Drain([](const std::function<void()>& f) { f(); }); },
    };
    for (size_t kind = 0; kind < deliveries.size(); ++kind) {
        for (const bool copyFirst : {false, true}) {
            auto list = std::make_unique<List>();
            int killerRuns = 0;
            Subscription killer, second, third, added;
            killer = list->Add([&] {
                ++killerRuns;
                if (copyFirst) added = list->Add([] {});  // the delivery now walks an old list
                list.reset();
                second.Dispose();
                third.Dispose();
                added.Dispose();
            });
            second = list->Add([] {});
            third = list->Add([] {});
            List* raw = list.get();
            deliveries[kind](*raw);
            EXPECT_EQ(list, nullptr);
            EXPECT_EQ(killerRuns, 1) << "delivery " << kind;
            EXPECT_FALSE(second.IsActive());
            EXPECT_FALSE(third.IsActive());
            killer.Dispose();  // its entry is gone with the delivery: nothing happens
            EXPECT_FALSE(killer.IsActive());
        }
    }
}

// A registration ended while another delivery's copy still lists it leaves the current list, and
// a list cleared and used again keeps working.
TEST(HandlerList, AClearedListTakesNewRegistrationsAndOldHandlesStayEnded) {
    HandlerList<std::function<void()>> list;
    std::vector<int> calls;
    Subscription a = list.Add([&] { calls.push_back(1); });
    list.Clear();
    Subscription b = list.Add([&] { calls.push_back(2); });
    a.Dispose();  // ended by the clear: must not end b
    list.ForEach([](const std::function<void()>& f) { f(); });
    EXPECT_EQ(calls, (std::vector<int>{2}));
    EXPECT_EQ(list.Count(), 1u);
    b.Dispose();
    EXPECT_TRUE(list.IsEmpty());
}

// Registrations come and go while their storage is reused: deliveries keep registration order,
// each handle ends only its own, and a handle ended long ago (its list cleared) ends nothing of
// the registrations made since.
TEST(HandlerList, RegistrationsMadeAndEndedOverAndOverKeepOrderAndOwnHandles) {
    HandlerList<std::function<void()>> list;
    std::vector<int> calls;
    Subscription old = list.Add([&] { calls.push_back(-1); });
    list.Clear();
    std::vector<std::pair<int, Subscription>> live;  // in registration order
    int next = 0;
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int id = next++;
            live.emplace_back(id, list.Add([&calls, id] { calls.push_back(id); }));
        }
        // End the second oldest and, every other round, the newest.
        if (live.size() > 1) live.erase(live.begin() + 1);
        if (round % 2 == 1) live.pop_back();
        if (round == 20) old.Dispose();
        calls.clear();
        list.ForEach([](const std::function<void()>& f) { f(); });
        std::vector<int> expected;
        for (const auto& [id, handle] : live) expected.push_back(id);
        ASSERT_EQ(calls, expected) << "round " << round;
    }
    EXPECT_EQ(list.Count(), live.size());
    live.clear();
    EXPECT_TRUE(list.IsEmpty());
}

// Every battle's creatures and stats make their lists anew: a list's first storage goes back to
// the thread's spare blocks when the list goes, and the next list takes it instead of the heap.
// Run on a thread of its own, whose spare blocks start empty.
TEST(HandlerList, AListsFirstStorageIsKeptForTheNextListOfTheThread) {
    using Storage = detail::SpareBlocks<sizeof(std::shared_ptr<int>) * 4, alignof(std::shared_ptr<int>)>;
    std::vector<size_t> kept;
    std::vector<int> calls;
    std::thread([&] {
        kept.push_back(Storage::KeptCount());
        {
            HandlerList<void (*)()> first;
            Subscription a = first.Add(+[] {});
            kept.push_back(Storage::KeptCount());
        }
        kept.push_back(Storage::KeptCount());
        HandlerList<std::function<void()>> second;
        std::vector<Subscription> handles;
        handles.push_back(second.Add([&] { calls.push_back(1); }));
        kept.push_back(Storage::KeptCount());
        // Growing past the first storage and copying during a delivery still keep every handler.
        for (int i = 2; i <= 6; ++i) handles.push_back(second.Add([&calls, i] { calls.push_back(i); }));
        second.ForEach([&](const std::function<void()>& f) {
            if (calls.empty()) handles.push_back(second.Add([&] { calls.push_back(7); }));
            f();
        });
        second.ForEach([](const std::function<void()>& f) { f(); });
    }).join();
    EXPECT_EQ(kept, (std::vector<size_t>{0, 0, 1, 0}));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 7}));
}

// A handler delivers the list again while it runs; a handler of the inner delivery changes the
// list. Each delivery walks the list it began with, skips what was ended meanwhile, and the next
// delivery sees every change.
TEST(HandlerList, NestedDeliveriesEachWalkTheListTheyBeganWith) {
    using List = HandlerList<std::function<void()>>;
    enum class Change { None, AddOne, EndLast, EndTheOuterRunning, Clear, DestroyList, Throw };
    struct Case {
        const char* name;
        Change change;
        std::vector<int> first;  // ten times the depth plus the handler's number
        std::vector<int> next;
    };
    const Case cases[] = {
        {"nothing changes", Change::None, {1, 11, 12, 13, 2, 3}, {1, 2, 3}},
        {"one added", Change::AddOne, {1, 11, 12, 13, 2, 3}, {1, 2, 3, 4}},
        {"the last ended", Change::EndLast, {1, 11, 12, 2}, {1, 2}},
        {"the outer's running one ended", Change::EndTheOuterRunning, {1, 11, 12, 13, 2, 3}, {2, 3}},
        {"all cleared", Change::Clear, {1, 11, 12}, {}},
        {"the list destroyed", Change::DestroyList, {1, 11, 12}, {}},
        {"a handler throws", Change::Throw, {1, 11, 12}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = std::make_unique<List>();
        std::vector<int> calls;
        int depth = 0;
        bool nest = true;
        Subscription one, two, three, four;
        const auto deliver = [&] { list->ForEach([](const std::function<void()>& f) { f(); }); };
        one = list->Add([&] {
            calls.push_back(1 + 10 * depth);
            if (!nest) return;
            nest = false;
            ++depth;
            List* raw = list.get();
            raw->ForEach([](const std::function<void()>& f) { f(); });
            --depth;
        });
        two = list->Add([&] {
            calls.push_back(2 + 10 * depth);
            if (depth == 0) return;
            switch (c.change) {
                case Change::None: break;
                case Change::AddOne: four = list->Add([&] { calls.push_back(4 + 10 * depth); }); break;
                case Change::EndLast: three.Dispose(); break;
                case Change::EndTheOuterRunning: one.Dispose(); break;
                case Change::Clear: list->Clear(); break;
                case Change::DestroyList: list.reset(); break;
                case Change::Throw: throw std::runtime_error("handler failed");
            }
        });
        three = list->Add([&] { calls.push_back(3 + 10 * depth); });
        if (c.change == Change::Throw) {
            EXPECT_THROW(deliver(), std::runtime_error);
            depth = 0;
        } else {
            deliver();
        }
        EXPECT_EQ(calls, c.first);
        EXPECT_EQ(list == nullptr, c.change == Change::DestroyList);
        calls.clear();
        if (list) deliver();
        EXPECT_EQ(calls, c.next);
        EXPECT_EQ(list ? list->Count() : 0u, c.next.size());
    }
}

// A delivery that a handler's exception ends lets go of its list: the list is then changed in
// place, and its first storage goes back to the thread's spare blocks when the list goes. Run on
// a thread of its own, whose spare blocks start empty.
TEST(HandlerList, ADeliveryEndedByAnExceptionLetsGoOfItsList) {
    using Storage = detail::SpareBlocks<sizeof(std::shared_ptr<int>) * 4, alignof(std::shared_ptr<int>)>;
    size_t keptBefore = 99, keptAfter = 99;
    bool threw = false;
    std::thread([&] {
        keptBefore = Storage::KeptCount();
        {
            HandlerList<std::function<void()>> list;
            Subscription a = list.Add([] { throw std::runtime_error("handler failed"); });
            Subscription b = list.Add([] {});
            try {
                list.ForEach([](const std::function<void()>& f) { f(); });
            } catch (const std::runtime_error&) {
                threw = true;
            }
            // Two more fill the first storage: made in place, no copy.
            Subscription c = list.Add([] {});
            Subscription d = list.Add([] {});
        }
        keptAfter = Storage::KeptCount();
    }).join();
    EXPECT_TRUE(threw);
    EXPECT_EQ(keptBefore, 0u);
    EXPECT_EQ(keptAfter, 1u) << "the list's first storage came back";
}

// A registration added or ended by a handler makes the list copy itself; the copy of a short
// list takes the kept first storage and a long one its own. Every width keeps the order, and
// the next delivery sees both changes.
TEST(HandlerList, CopiesMadeDuringADeliveryKeepEveryRegistrationInOrderAtEveryWidth) {
    for (int width : {1, 2, 3, 4, 5, 8}) {
        HandlerList<std::function<void()>> list;
        std::vector<int> calls;
        std::vector<Subscription> handles;
        bool changed = false;
        for (int i = 1; i <= width; ++i)
            handles.push_back(list.Add([&, i] {
                calls.push_back(i);
                if (i != 1 || std::exchange(changed, true)) return;
                handles.push_back(list.Add([&] { calls.push_back(100); }));
                if (width > 1) handles[1].Dispose();
            }));
        list.ForEach([](const std::function<void()>& fn) { fn(); });
        std::vector<int> expected;
        for (int i = 1; i <= width; ++i)
            if (i != 2) expected.push_back(i);
        EXPECT_EQ(calls, expected) << width << " registrations: the ended one is skipped, the added one waits";
        calls.clear();
        list.ForEach([](const std::function<void()>& fn) { fn(); });
        expected.push_back(100);
        EXPECT_EQ(calls, expected) << width << " registrations, next delivery";
        EXPECT_EQ(list.Count(), static_cast<std::size_t>(width == 1 ? 2 : width));
    }
}

TEST(SpareBlocks, KeepsUpToItsLimitPerThreadAndHandsBackTheLastKept) {
    // A size and limit no other code uses: this thread's list starts empty.
    using Blocks = detail::SpareBlocks<40, alignof(std::max_align_t), 3>;
    ASSERT_EQ(Blocks::KeptCount(), 0u);
    std::vector<void*> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(Blocks::Take());
    for (void* block : taken) Blocks::Keep(block);
    EXPECT_EQ(Blocks::KeptCount(), 3u) << "the two past the limit are freed";
    void* again = Blocks::Take();
    EXPECT_EQ(again, taken[2]);
    EXPECT_EQ(Blocks::KeptCount(), 2u);
    Blocks::Keep(again);
    Blocks::Keep(nullptr);
    EXPECT_EQ(Blocks::KeptCount(), 3u);
    // Another thread has a list of its own, freed when the thread ends.
    size_t otherKept = 99;
    std::thread other([&] {
        Blocks::Keep(Blocks::Take());
        otherKept = Blocks::KeptCount();
    });
    other.join();
    EXPECT_EQ(otherKept, 1u);
    EXPECT_EQ(Blocks::KeptCount(), 3u);
}

}  // namespace
}  // namespace cb
