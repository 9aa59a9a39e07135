#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "domain/card/SharedTargetList.h"

namespace cb::domain {
namespace {

Creature* Fake(std::uintptr_t n) { return reinterpret_cast<Creature*>(n * 16); }

void ReuseDroppedListsOnThisThread();

TEST(SharedTargetList, CopiesShareOneListAndTheLastHolderKeepsIt) {
    const std::vector<Creature*> targets = {Fake(1), Fake(2)};
    SharedTargetList first = SharedTargetList::Make(targets);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Holders(), 1);
    {
        SharedTargetList second = first;
        SharedTargetList third;
        third = second;
        EXPECT_EQ(first.Holders(), 3);
        EXPECT_EQ(third.Get(), first.Get());
    }
    EXPECT_EQ(first.Holders(), 1);
    EXPECT_EQ(*first.Get(), targets);
}

TEST(SharedTargetList, MovesHandTheListOnAndLeaveTheSourceEmpty) {
    SharedTargetList source = SharedTargetList::Make(std::vector<Creature*>{Fake(3)});
    const auto* list = source.Get();
    SharedTargetList moved = std::move(source);
    EXPECT_FALSE(source);
    EXPECT_EQ(source.Get(), nullptr);
    EXPECT_EQ(source.Holders(), 0);
    EXPECT_EQ(moved.Get(), list);
    EXPECT_EQ(moved.Holders(), 1);
    SharedTargetList other = SharedTargetList::Make(std::vector<Creature*>{Fake(4)});
    other = std::move(moved);
    EXPECT_EQ(other.Get(), list);
    EXPECT_EQ(other.Holders(), 1);
    auto& alias = other;
    other = alias;
    EXPECT_EQ(other.Get(), list);
    EXPECT_EQ(other.Holders(), 1);
}

// Writing in place is what lets a card reuse its play list: it must never change what another
// holder (a queued run of the last play) still reads, and it leaves exactly the new targets,
// whether there are as many as before, more, fewer or none.
TEST(SharedTargetList, AssignsInPlaceOnlyWhenHeldAlone) {
    const std::vector<Creature*> before = {Fake(1), Fake(2)};
    struct Case {
        const char* name;
        int extraHolders;
        std::vector<Creature*> after;
        bool written;
    };
    const Case cases[] = {
        {"alone, as many", 0, {Fake(5), Fake(6)}, true},
        {"alone, the same ones swapped", 0, {Fake(2), Fake(1)}, true},
        {"alone, more", 0, {Fake(5), Fake(6), Fake(7)}, true},
        {"alone, fewer", 0, {Fake(5)}, true},
        {"alone, none", 0, {}, true},
        {"one other holder", 1, {Fake(5), Fake(6)}, false},
        {"two others", 2, {Fake(5)}, false},
    };
    for (const Case& c : cases) {
        const std::vector<Creature*>& after = c.after;
        SharedTargetList list = SharedTargetList::Make(before);
        std::vector<SharedTargetList> others(static_cast<size_t>(c.extraHolders), list);
        EXPECT_EQ(list.AssignIfSole(after), c.written) << c.name;
        EXPECT_EQ(*list.Get(), c.written ? after : before) << c.name;
        for (const auto& other : others) EXPECT_EQ(*other.Get(), *list.Get()) << c.name;
    }
    SharedTargetList empty;
    const std::vector<Creature*> after = {Fake(5), Fake(6)};
    EXPECT_FALSE(empty.AssignIfSole(after));
    EXPECT_EQ(empty.Get(), nullptr);
}

// An empty handle (never given a list, moved from, or swapped out) ends without touching any
// list: the list it no longer holds keeps its other holders and its targets.
TEST(SharedTargetList, AnEmptyHandleEndsWithoutReleasingTheListItNoLongerHolds) {
    const std::vector<Creature*> targets = {Fake(2), Fake(9)};
    enum class Emptied { Default, MovedFrom, AssignedFromEmpty };
    struct Case {
        const char* name;
        Emptied how;
    };
    for (const Case c : {Case{"never given one", Emptied::Default}, Case{"moved from", Emptied::MovedFrom},
                         Case{"handed an empty one", Emptied::AssignedFromEmpty}}) {
        SharedTargetList kept = SharedTargetList::Make(targets);
        SharedTargetList other = kept;
        {
            SharedTargetList emptied;
            SharedTargetList taker;
            if (c.how == Emptied::MovedFrom) {
                emptied = other;
                taker = std::move(emptied);
            } else if (c.how == Emptied::AssignedFromEmpty) {
                emptied = other;
                emptied = SharedTargetList{};
            }
            EXPECT_FALSE(emptied) << c.name;
            EXPECT_EQ(kept.Holders(), c.how == Emptied::MovedFrom ? 3 : 2) << c.name;
        }
        EXPECT_EQ(kept.Holders(), 2) << c.name;
        other = SharedTargetList{};
        EXPECT_EQ(kept.Holders(), 1) << c.name;
        EXPECT_EQ(*kept.Get(), targets) << c.name;
    }
}

// A list made after another was dropped takes over its storage and holds its own targets only.
TEST(SharedTargetList, AListMadeAfterOneWasDroppedReusesItsStorageWithItsOwnTargets) {
    const std::vector<Creature*>* firstList = nullptr;
    {
        SharedTargetList first = SharedTargetList::Make(std::vector<Creature*>{Fake(1), Fake(2), Fake(3)});
        firstList = first.Get();
    }
    // A heap allocation of a list block's size in between: a dropped list's storage is not the heap's.
    void* between = ::operator new(sizeof(std::vector<Creature*>) + sizeof(std::int64_t));
    SharedTargetList second = SharedTargetList::Make(std::vector<Creature*>{Fake(7)});
    ::operator delete(between);
    EXPECT_EQ(second.Get(), firstList);
    EXPECT_EQ(*second.Get(), std::vector<Creature*>{Fake(7)});
    EXPECT_EQ(second.Holders(), 1);
}

// A dropped list's targets' storage serves the next list of the thread, made from a span or from
// a vector, which holds only its own targets: fewer, more (its storage grows), or none at all.
// The lists are made on a thread of their own, whose kept lists start empty.
TEST(SharedTargetList, ANewListReusesADroppedListsTargetStorageHoldingOnlyItsOwnTargets) {
    std::thread([] { ReuseDroppedListsOnThisThread(); }).join();
}

void ReuseDroppedListsOnThisThread() {
    const std::vector<Creature*> three = {Fake(1), Fake(2), Fake(3)};
    const Creature* const* storage = nullptr;
    {
        SharedTargetList first = SharedTargetList::Make(three);
        storage = first.Get()->data();
    }
    struct Case {
        const char* name;
        std::vector<Creature*> targets;
        bool fromVector;
        bool sameStorage;
    };
    const Case cases[] = {
        {"fewer, from a span", {Fake(7)}, false, true},
        {"none, from a span", {}, false, true},
        {"as many, from a vector", {Fake(4), Fake(5), Fake(6)}, true, true},
        {"more, from a span", {Fake(1), Fake(2), Fake(3), Fake(4), Fake(5)}, false, false},
    };
    for (const auto& c : cases) {
        std::vector<Creature*> given = c.targets;
        SharedTargetList list = c.fromVector ? SharedTargetList::Make(std::move(given)) : SharedTargetList::Make(c.targets);
        EXPECT_EQ(*list.Get(), c.targets) << c.name;
        EXPECT_EQ(list.Holders(), 1) << c.name;
        EXPECT_EQ(list.Get()->data() == storage, c.sameStorage) << c.name;
        storage = list.Get()->data();
    }
    // Two lists alive at once never share storage.
    SharedTargetList one = SharedTargetList::Make(three);
    SharedTargetList two = SharedTargetList::Make(three);
    EXPECT_NE(one.Get(), two.Get());
    EXPECT_NE(one.Get()->data(), two.Get()->data());
}

}  // namespace
}  // namespace cb::domain
