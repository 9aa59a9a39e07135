#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/async/Async.h"
#include "platform/async/FramePool.h"
#include "platform/async/FramePoolPoison.h"

namespace cb::platform::async::test {
namespace {

TEST(FramePoolTest, FreedBlockIsReusedForTheSameSizeClass) {
    struct Case {
        std::size_t first;
        std::size_t second;
        bool reused;
    };
    const Case cases[] = {
        {100, 100, true},   // same size
        {65, 128, true},    // same 64-byte class
        {64, 65, false},    // neighbouring classes
        {1024, 1000, true}, // largest class
    };
    for (const Case& c : cases) {
        void* a = FramePool::Allocate(c.first);
        FramePool::Deallocate(a);
        void* b = FramePool::Allocate(c.second);
        EXPECT_EQ(a == b, c.reused) << c.first << " then " << c.second;
        FramePool::Deallocate(b);
    }
}

// Under AddressSanitizer a block waiting in a free list is unaddressable, so reading a frame after
// it ended is reported; handed out again, the block is usable in full.
TEST(FramePoolTest, FreedBlockIsUnaddressableUnderAddressSanitizer) {
    if (!detail::kFramePoolPoisons) GTEST_SKIP() << "only an AddressSanitizer build marks freed frames";
    for (std::size_t size : {1u, 64u, 300u, 1024u}) {
        auto* block = static_cast<unsigned char*>(FramePool::Allocate(size));
        EXPECT_FALSE(detail::IsPoisoned(block)) << size;
        EXPECT_FALSE(detail::IsPoisoned(block + size - 1)) << size;
        FramePool::Deallocate(block);
        EXPECT_TRUE(detail::IsPoisoned(block)) << size;
        EXPECT_TRUE(detail::IsPoisoned(block + size - 1)) << size;
        auto* again = static_cast<unsigned char*>(FramePool::Allocate(size));
        ASSERT_EQ(again, block) << size;
        std::memset(again, 0x5A, size);
        EXPECT_FALSE(detail::IsPoisoned(again + size - 1)) << size;
        FramePool::Deallocate(again);
    }
    void* freed = FramePool::Allocate(200);
    FramePool::Deallocate(freed);
    EXPECT_DEATH((void)*static_cast<volatile unsigned char*>(freed), "use-after-poison");
    FramePool::Deallocate(FramePool::Allocate(200));  // the block back in use and freed again
}

TEST(FramePoolTest, BlocksAreAlignedDistinctAndWritable) {
    std::vector<void*> blocks;
    for (std::size_t size : {1u, 63u, 200u, 1024u, 1025u, 5000u}) {
        void* block = FramePool::Allocate(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u) << size;
        std::memset(block, 0xAB, size);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = i + 1; j < blocks.size(); ++j) EXPECT_NE(blocks[i], blocks[j]);
    const std::size_t before = FramePool::FreeBlocksOnThisThread();
    for (void* block : blocks) FramePool::Deallocate(block);
    // The four pooled sizes stay on the list; the two beyond the largest class go to the system.
    EXPECT_EQ(FramePool::FreeBlocksOnThisThread(), before + 4);
}

TEST(FramePoolTest, FreeListIsBoundedPerClass) {
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < FramePool::kMaxFreePerClass + 40; ++i) blocks.push_back(FramePool::Allocate(300));
    const std::size_t before = FramePool::FreeBlocksOnThisThread();
    for (void* block : blocks) FramePool::Deallocate(block);
    EXPECT_LE(FramePool::FreeBlocksOnThisThread() - before, FramePool::kMaxFreePerClass);
}

TEST(FramePoolTest, BlockFreedOnAnotherThreadGoesBackToItsOwner) {
    void* block = FramePool::Allocate(500);
    const std::size_t returnedBefore = FramePool::ReturnedBlocksOnThisThread();
    std::thread([block] { FramePool::Deallocate(block); }).join();
    EXPECT_EQ(FramePool::ReturnedBlocksOnThisThread(), returnedBefore + 1);
    // Taken back when this thread's own list for the class runs dry.
    std::vector<void*> drained;
    void* again = nullptr;
    for (int i = 0; i < 1000 && again != block; ++i) {
        again = FramePool::Allocate(500);
        drained.push_back(again);
    }
    EXPECT_EQ(again, block);
    EXPECT_EQ(FramePool::ReturnedBlocksOnThisThread(), 0u);
    for (void* b : drained) FramePool::Deallocate(b);
}

// A thread's first frame makes its pool; from then on its blocks are freed to it and handed out
// again from it, class by class, and a frame too large for a class never joins a list.
TEST(FramePoolTest, AThreadsFirstFrameMakesThePoolItsLaterFramesReuse) {
    std::thread([] {
        EXPECT_EQ(FramePool::FreeBlocksOnThisThread(), 0u) << "no pool before the first frame";
        void* first = FramePool::Allocate(100);
        FramePool::Deallocate(first);
        EXPECT_EQ(FramePool::FreeBlocksOnThisThread(), 1u);
        void* other = FramePool::Allocate(700);  // another class: a new block
        EXPECT_NE(other, first);
        void* again = FramePool::Allocate(120);  // the first one's class
        EXPECT_EQ(again, first);
        void* large = FramePool::Allocate(FramePool::kMaxPooled + 1);
        for (void* block : {other, again, large}) FramePool::Deallocate(block);
        EXPECT_EQ(FramePool::FreeBlocksOnThisThread(), 2u) << "the large block went back to the system";
    }).join();
}

TEST(FramePoolTest, FramesOutliveTheThreadThatAllocatedThem) {
    // A worker allocates, leaves some blocks on its free list and exits; the live ones are freed
    // here afterwards, and again while several threads free concurrently (run under TSan/ASan).
    std::vector<void*> live;
    std::thread([&live] {
        for (int i = 0; i < 32; ++i) live.push_back(FramePool::Allocate(64 * (1 + i % 8)));
        for (int i = 0; i < 8; ++i) FramePool::Deallocate(FramePool::Allocate(700));
    }).join();
    std::vector<std::thread> freers;
    for (int t = 0; t < 4; ++t)
        freers.emplace_back([&live, t] {
            for (std::size_t i = t; i < live.size(); i += 4) FramePool::Deallocate(live[i]);
        });
    for (std::thread& thread : freers) thread.join();
}

TEST(FramePoolTest, ConcurrentCrossThreadFreesWhileOwnerAllocates) {
    constexpr int kBlocks = 2000;
    std::vector<void*> made(kBlocks);
    for (void*& block : made) block = FramePool::Allocate(128);
    std::thread freer([&made] {
        for (void* block : made) FramePool::Deallocate(block);
    });
    std::vector<void*> mine;
    for (int i = 0; i < kBlocks; ++i) mine.push_back(FramePool::Allocate(128));
    freer.join();
    for (void* block : mine) FramePool::Deallocate(block);
}

Task<int> Sum(int depth) {
    if (depth == 0) co_return 0;
    co_return depth + co_await Sum(depth - 1);
}

TEST(FramePoolTest, TaskFramesComeFromThePoolAndAreReused) {
    EXPECT_EQ(Sum(3).Result(), 6);  // warms the classes the frames need
    const std::size_t warm = FramePool::FreeBlocksOnThisThread();
    {
        Task<int> task = Sum(3);
        EXPECT_EQ(task.Result(), 6);
        // Only the outermost frame is still alive; the inner ones went back to the list.
        EXPECT_EQ(FramePool::FreeBlocksOnThisThread(), warm - 1);
    }
    EXPECT_EQ(FramePool::FreeBlocksOnThisThread(), warm);
}

}  // namespace
}  // namespace cb::platform::async::test
