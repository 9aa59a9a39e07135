#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "platform/async/FramePoolPoison.h"
#include "platform/async/KeptBlocks.h"
#include "platform/base/SpareBlocks.h"

namespace cb::platform::async::detail {
namespace {

// Kept blocks of a type serve that type alone: under AddressSanitizer they are marked while kept,
// and a shared list of the same size would hand a marked block to code that never unmarks it.
// On a thread of its own, whose kept lists start empty.
TEST(KeptBlocks, AKeptBlockServesItsOwnTypeOnlyAndIsMarkedWhileKept) {
    struct Payload {
        std::byte bytes[88];
    };
    using Kept = KeptBlocks<Payload, 2>;
    using Shared = ::cb::detail::SpareBlocks<sizeof(Payload), alignof(Payload)>;
    std::vector<bool> marked;
    std::vector<std::size_t> kept;
    bool sameBlockAgain = false, sharedGotIt = true;
    std::thread([&] {
        void* a = Kept::Take();
        void* b = Kept::Take();
        void* c = Kept::Take();
        Kept::Keep(a);
        Kept::Keep(b);
        Kept::Keep(c);  // past the limit: back to the heap, not marked
        kept.push_back(Kept::KeptCount());
        marked = {IsPoisoned(a), IsPoisoned(b)};
        void* shared = Shared::Take();
        sharedGotIt = shared == a || shared == b;
        Shared::Keep(shared);
        void* again = Kept::Take();
        sameBlockAgain = again == b;
        marked.push_back(IsPoisoned(again));
        kept.push_back(Kept::KeptCount());
        Kept::Keep(again);
    }).join();
    const bool poisons = kFramePoolPoisons;
    EXPECT_EQ(kept, (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(marked, (std::vector<bool>{poisons, poisons, false}));
    EXPECT_FALSE(sharedGotIt) << "the same size's shared list must not hold the type's blocks";
    EXPECT_TRUE(sameBlockAgain) << "the last kept is handed out first";
}

// A class's own operator new over kept blocks also serves its derived classes, whose size is not
// the class's: those go to the heap and back, and never into (or out of) the kept list.
TEST(KeptBlocks, OnlyTheTypesOwnSizeIsKeptThroughNewAndDelete) {
    struct Payload {
        std::byte bytes[104];
    };
    using Kept = KeptBlocks<Payload, 4>;
    std::vector<std::size_t> kept;
    bool ownReused = false, largerFromKept = true, largerMarked = true;
    std::thread([&] {
        void* own = Kept::New(sizeof(Payload));
        Kept::Delete(own, sizeof(Payload));
        kept.push_back(Kept::KeptCount());
        // A larger request while a block is kept: the heap's, and writable throughout.
        auto* larger = static_cast<std::byte*>(Kept::New(sizeof(Payload) + 16));
        largerFromKept = larger == own;
        largerMarked = IsPoisoned(larger) || IsPoisoned(larger + sizeof(Payload));
        larger[sizeof(Payload) + 15] = std::byte{1};
        Kept::Delete(larger, sizeof(Payload) + 16);
        kept.push_back(Kept::KeptCount());
        void* again = Kept::New(sizeof(Payload));
        ownReused = again == own;
        kept.push_back(Kept::KeptCount());
        Kept::Delete(again, sizeof(Payload));
    }).join();
    EXPECT_EQ(kept, (std::vector<std::size_t>{1, 1, 0}));
    EXPECT_FALSE(largerFromKept) << "a derived class's size must not take the kept block";
    EXPECT_FALSE(largerMarked);
    EXPECT_TRUE(ownReused);
}

// A class keeping its storage through KeptStorage: new and delete expressions reuse its own
// blocks, marked while kept; a derived class deleted through the base pointer gives its larger
// block back to the heap, so the next object of the class never gets a block of the wrong size.
struct KeptBase : KeptStorage<KeptBase, 2> {
    virtual ~KeptBase() = default;
    std::byte bytes[72];
};
struct KeptDerived final : KeptBase {
    std::byte more[40];
};

TEST(KeptStorage, NewAndDeleteReuseTheClassesOwnBlocksOnly) {
    using Kept = KeptBlocks<KeptBase, 2>;
    std::vector<std::size_t> kept;
    bool reused = false, markedWhileKept = false, markedWhenHanded = true, derivedFromKept = true;
    std::thread([&] {
        KeptBase* first = new KeptBase;
        KeptBase* second = new KeptBase;
        delete first;
        kept.push_back(Kept::KeptCount());
        markedWhileKept = IsPoisoned(first);
        KeptBase* derived = new KeptDerived;
        derivedFromKept = derived == first;
        delete derived;  // through the base: the derived size goes to the heap
        kept.push_back(Kept::KeptCount());
        KeptBase* again = new KeptBase;
        reused = again == first;
        markedWhenHanded = IsPoisoned(again);
        kept.push_back(Kept::KeptCount());
        delete again;
        delete second;
        kept.push_back(Kept::KeptCount());
    }).join();
    EXPECT_EQ(kept, (std::vector<std::size_t>{1, 1, 0, 2}));
    EXPECT_EQ(markedWhileKept, kFramePoolPoisons);
    EXPECT_FALSE(derivedFromKept) << "a derived class's object must not take the class's kept block";
    EXPECT_TRUE(reused) << "the class's next object takes its kept block";
    EXPECT_FALSE(markedWhenHanded);
}

// A family of classes kept by size: a size is served by the kept blocks of its 16-byte step (two
// sizes in one step share them), other steps, other families and sizes past the largest never
// see those blocks, and a kept block is marked until it is handed out again.
TEST(KeptBySize, SizesShareTheBlocksOfTheirStepOnly) {
    struct Family;
    struct OtherFamily;
    using Kept = KeptBySize<Family, 64, 4>;
    using Other = KeptBySize<OtherFamily, 64, 4>;
    std::vector<std::size_t> kept;
    bool sameStepReused = false, otherStepGotIt = true, otherFamilyGotIt = true, largeGotIt = true;
    bool markedWhileKept = false, markedWhenHanded = true;
    std::thread([&] {
        void* block = Kept::New(40);
        Kept::Delete(block, 40);
        kept.push_back(Kept::KeptCount<48>());
        kept.push_back(Kept::KeptCount<32>());
        markedWhileKept = IsPoisoned(static_cast<std::byte*>(block) + 47);
        void* otherStep = Kept::New(32);
        otherStepGotIt = otherStep == block;
        void* otherFamily = Other::New(48);
        otherFamilyGotIt = otherFamily == block;
        auto* large = static_cast<std::byte*>(Kept::New(65));
        largeGotIt = large == block;
        large[64] = std::byte{1};
        Kept::Delete(large, 65);
        kept.push_back(Kept::KeptCount<48>());
        void* again = Kept::New(48);
        sameStepReused = again == block;
        markedWhenHanded = IsPoisoned(again) || IsPoisoned(static_cast<std::byte*>(again) + 47);
        kept.push_back(Kept::KeptCount<48>());
        Kept::Delete(again, 48);
        Kept::Delete(otherStep, 32);
        Other::Delete(otherFamily, 48);
        kept.push_back(Kept::KeptCount<48>());
        kept.push_back(Kept::KeptCount<32>());
    }).join();
    EXPECT_EQ(kept, (std::vector<std::size_t>{1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(markedWhileKept, kFramePoolPoisons) << "the whole step is marked, past the size asked for";
    EXPECT_FALSE(otherStepGotIt);
    EXPECT_FALSE(otherFamilyGotIt);
    EXPECT_FALSE(largeGotIt) << "a size past the largest kept goes to the heap";
    EXPECT_TRUE(sameStepReused) << "40 and 48 bytes share the 48-byte step";
    EXPECT_FALSE(markedWhenHanded);
}

}  // namespace
}  // namespace cb::platform::async::detail
