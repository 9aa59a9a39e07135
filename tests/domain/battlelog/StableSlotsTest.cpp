// The log's slot store: runs side by side, addresses that hold while it grows, and chunks kept
// and handed out again after a clear.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "domain/battlelog/StableSlots.h"

namespace cb::domain {
namespace {

struct Run {
    std::string* Slots;
    size_t Count;
};

// Takes runs of the given sizes, writing each slot's own name into it.
std::vector<Run> TakeRuns(StableSlots<std::string, 4>& store, const std::vector<size_t>& sizes, const std::string& tag) {
    std::vector<Run> runs;
    for (size_t r = 0; r < sizes.size(); ++r) {
        std::string* slots = store.Take(sizes[r]);
        for (size_t i = 0; i < sizes[r]; ++i) slots[i] = tag + std::to_string(r) + "." + std::to_string(i);
        runs.push_back({slots, sizes[r]});
    }
    return runs;
}

TEST(StableSlotsTest, RunsStayWhereTheyWereTakenWhileTheStoreGrowsAndAreReusedAfterAClear) {
    const std::vector<std::vector<size_t>> cases = {
        {1, 1, 1, 1, 1},       // fills the first chunk exactly, then one more
        {3, 3, 3},             // a run that does not fit the rest of a chunk starts the next
        {9},                   // larger than the next chunk: one chunk big enough for it
        {1, 20, 1, 2, 7, 64},  // mixed, several chunks
    };
    for (const auto& sizes : cases) {
        StableSlots<std::string, 4> store;
        const auto runs = TakeRuns(store, sizes, "a");
        for (size_t r = 0; r < runs.size(); ++r) {
            for (size_t i = 0; i < runs[r].Count; ++i) {
                EXPECT_EQ(runs[r].Slots[i], "a" + std::to_string(r) + "." + std::to_string(i)) << "run " << r << " slot " << i;
            }
            for (size_t o = 0; o < r; ++o) {
                const bool apart = runs[r].Slots + runs[r].Count <= runs[o].Slots || runs[o].Slots + runs[o].Count <= runs[r].Slots;
                EXPECT_TRUE(apart) << "runs " << o << " and " << r << " overlap";
            }
        }
        const size_t chunks = store.ChunkCount();

        // The same takes after a clear land in the chunks already held, which still hold the
        // old values until written over.
        store.Clear();
        std::string* first = store.Take(sizes[0]);
        EXPECT_EQ(first, runs[0].Slots);
        EXPECT_EQ(first[0], "a0.0");
        store.Clear();
        const auto again = TakeRuns(store, sizes, "b");
        EXPECT_EQ(store.ChunkCount(), chunks);
        for (size_t r = 0; r < again.size(); ++r) EXPECT_EQ(again[r].Slots, runs[r].Slots) << "run " << r;
    }
}

// Counts the slots made and unmade, so a slot made twice, never made or never unmade shows.
struct Counted {
    static inline int made = 0;
    static inline int unmade = 0;
    int value = 7;
    Counted() { ++made; }
    ~Counted() { ++unmade; }
};

TEST(StableSlotsTest, SlotsAreMadeOnceWhenFirstHandedOutAndUnmadeWithTheStore) {
    Counted::made = Counted::unmade = 0;
    {
        StableSlots<Counted, 4> store;
        Counted* first = store.Take(3);
        EXPECT_EQ(Counted::made, 3);  // not the whole chunk of four
        EXPECT_EQ(first[2].value, 7);
        first[0].value = 1;
        store.Take(2);  // does not fit the first chunk's last slot: a chunk of eight, two made
        EXPECT_EQ(Counted::made, 5);
        store.Clear();
        EXPECT_EQ(store.Take(1)->value, 1);  // handed out again, not made again
        EXPECT_EQ(Counted::made, 5);
        store.Take(3);  // the first chunk's last slot was never made
        EXPECT_EQ(Counted::made, 6);
        store.Take(5);  // the second chunk: two made before, three more now
        EXPECT_EQ(Counted::made, 9);
        EXPECT_EQ(Counted::unmade, 0);
    }
    EXPECT_EQ(Counted::unmade, 9);
}

// A store that dies leaves its chunks' storage to the next store of its kind on the same thread
// (a log is made per battle); only the storage: its slots are unmade with it, and the next store
// makes its own when it hands them out.
TEST(StableSlotsTest, ADeadStoresChunkStorageServesTheThreadsNextStoreWithSlotsMadeAnew) {
    // A thread of its own: no other store has kept chunks on it.
    std::thread([] {
        Counted::made = Counted::unmade = 0;
        Counted* firstChunk = nullptr;
        Counted* secondChunk = nullptr;
        {
            StableSlots<Counted, 4> store;
            firstChunk = store.Take(3);
            secondChunk = store.Take(2);  // the first chunk's last slot stays unmade
            firstChunk[0].value = 1;
        }
        EXPECT_EQ(Counted::made, 5);
        EXPECT_EQ(Counted::unmade, 5);  // every made slot unmade, though the storage is kept
        // Heap blocks of the chunks' lengths, asked for in between: freed chunks would be these.
        std::allocator<Counted> heap;
        Counted* between4 = heap.allocate(4);
        Counted* between8 = heap.allocate(8);
        {
            StableSlots<Counted, 4> next;
            Counted* first = next.Take(3);
            EXPECT_EQ(first, firstChunk);  // the same length's storage, kept
            EXPECT_EQ(first[0].value, 7);  // made anew, not the dead store's value
            EXPECT_EQ(Counted::made, 8);
            Counted* second = next.Take(5);  // the second chunk's length (eight)
            EXPECT_EQ(second, secondChunk);
            // A store of another type of slot never gets them.
            StableSlots<std::string, 4> other;
            std::string* text = other.Take(1);
            EXPECT_NE(static_cast<void*>(text), static_cast<void*>(firstChunk));
            EXPECT_EQ(*text, "");
        }
        EXPECT_EQ(Counted::unmade, Counted::made);
        heap.deallocate(between4, 4);
        heap.deallocate(between8, 8);
    }).join();
}

// A store's chunk table is not cleared when it is made: a store made over memory that holds
// anything (here every byte set) must still start with no chunk, take, clear and end as one made
// over clean memory does, in every value-initialized and default-initialized form.
TEST(StableSlotsTest, AStoreMadeOverDirtyMemoryStartsWithNoChunk) {
    using Store = StableSlots<std::string, 4>;
    const std::vector<std::vector<size_t>> cases = {{1}, {4, 1}, {3, 3, 3}, {1, 20, 1, 2, 7, 64}};
    for (const bool valueInit : {false, true}) {
        for (const auto& sizes : cases) {
            alignas(Store) unsigned char memory[sizeof(Store)];
            std::memset(memory, 0xA5, sizeof(memory));
            Store* store = valueInit ? new (memory) Store() : new (memory) Store;
            EXPECT_EQ(store->ChunkCount(), 0u);
            const auto runs = TakeRuns(*store, sizes, "a");
            for (size_t r = 0; r < runs.size(); ++r) {
                for (size_t i = 0; i < runs[r].Count; ++i)
                    EXPECT_EQ(runs[r].Slots[i], "a" + std::to_string(r) + "." + std::to_string(i)) << "run " << r << " slot " << i;
            }
            store->Clear();
            const auto again = TakeRuns(*store, sizes, "b");
            for (size_t r = 0; r < again.size(); ++r) EXPECT_EQ(again[r].Slots, runs[r].Slots) << "run " << r;
            store->~Store();
        }
    }
}

// Made from a value (counted) or by default (marked -1).
struct Given {
    static inline int made = 0;
    int value = -1;
    Given() { ++made; }
    explicit Given(int v) : value(v) { ++made; }
};

TEST(StableSlotsTest, OneSlotIsMadeFromItsArgumentsOnlyWhenFirstHandedOut) {
    Given::made = 0;
    StableSlots<Given, 2> store;
    const auto [a, aMade] = store.TakeOne(1);
    const auto [b, bMade] = store.TakeOne(2);
    const auto [c, cMade] = store.TakeOne(3);  // the first chunk is full: a chunk of four
    EXPECT_TRUE(aMade && bMade && cMade);
    EXPECT_EQ(Given::made, 3);
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(c->value, 3);
    EXPECT_EQ(b, a + 1);

    // After a clear the same slots come back as they are, made once only.
    store.Clear();
    const auto [again, againMade] = store.TakeOne(9);
    EXPECT_EQ(again, a);
    EXPECT_FALSE(againMade);
    EXPECT_EQ(again->value, 1);
    EXPECT_EQ(Given::made, 3);
    // A run taken after one slot starts past it; slots past what was made are made, the
    // slot of a run by default.
    Given* run = store.Take(1);
    EXPECT_EQ(run, a + 1);
    EXPECT_EQ(run->value, 2);
    const auto [next, nextMade] = store.TakeOne(5);  // second chunk, made before
    EXPECT_EQ(next, c);
    EXPECT_FALSE(nextMade);
    const auto [fresh, freshMade] = store.TakeOne(6);
    EXPECT_TRUE(freshMade);
    EXPECT_EQ(fresh, c + 1);
    EXPECT_EQ(fresh->value, 6);
    Given* more = store.Take(2);  // the rest of the second chunk: made by default
    EXPECT_EQ(more, c + 2);
    EXPECT_EQ(more[1].value, -1);
    EXPECT_EQ(Given::made, 6);
}

}  // namespace
}  // namespace cb::domain
