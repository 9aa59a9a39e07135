/*
 * Serves the slow paths of frame allocation and decides when a pool itself dies. Each block starts
 * with a header naming its owning pool, so a free finds its way back from whichever thread it runs
 * on; while a block sits in a list, the same bytes hold the list link. The local lists belong to
 * the owning thread and need no lock, whereas the return lists and the owned count are shared
 * under the pool's mutex. That count covers blocks in live frames as well as listed ones, and the
 * pool is deleted once its thread has exited and the count is zero.
 */
#include "platform/async/FramePool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "platform/async/FramePoolPoison.h"

namespace cb::platform::async {
namespace {

using Header = detail::FramePoolHeader;
using FreeNode = detail::FramePoolFree;
// Callers get header + 1, which is aligned only if the header's size is a multiple of the default
// new alignment.
static_assert(sizeof(Header) % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0);

// The free lists first (read inline by FramePool), then what only this file touches.
struct Pool : detail::FramePoolLists {
    std::mutex lock;  // guards everything below
    FreeNode* returned[FramePool::kClassCount] = {};
    std::size_t returnedCount = 0;
    // A hint that spares the owner a lock when nothing was returned. The lists themselves are read
    // under the lock, so relaxed order is enough.
    std::atomic<bool> hasReturned{false};
    bool threadGone = false;
    std::size_t owned = 0;  // blocks taken from the system and not yet given back
};

Pool* OwnerOf(const Header& header) { return static_cast<Pool*>(header.owner); }

constexpr std::size_t BlockBytes(std::size_t klass) { return sizeof(Header) + (klass + 1) * FramePool::kGranule; }

void* SystemBlock(std::size_t bytes) { return ::operator new(bytes); }
void SystemFree(void* block) noexcept { ::operator delete(block); }

void FreeList(FreeNode* node, std::size_t klass) noexcept {
    while (node) {
        // The link is read before the block is released. It stays readable while the block is
        // listed because only the part after the header is poisoned.
        FreeNode* next = node->next;
        detail::UnpoisonFrame(reinterpret_cast<Header*>(node) + 1, BlockBytes(klass) - sizeof(Header));
        SystemFree(node);
        node = next;
    }
}

Pool* ThisPool() { return static_cast<Pool*>(detail::tFramePool); }
// Stops a frame allocated late in thread exit from building a second pool: ThisThreadPool then
// gives null and the block comes from the system.
thread_local bool tPoolGone = false;  // this thread's pool has been retired

// Retires the thread's pool at thread exit: free blocks go back to the system; the pool itself
// stays until the last frame it handed out has been freed.
struct PoolOwner {
    Pool* pool = new Pool();
    ~PoolOwner() {
        detail::tFramePool = nullptr;
        tPoolGone = true;
        bool last = false;
        {
            std::lock_guard guard(pool->lock);
            std::size_t freed = 0;
            for (std::size_t k = 0; k < FramePool::kClassCount; ++k) {
                FreeList(pool->local[k], k);
                FreeList(pool->returned[k], k);
                freed += pool->localCount[k];
                pool->local[k] = pool->returned[k] = nullptr;
                pool->localCount[k] = 0;
            }
            freed += pool->returnedCount;
            pool->returnedCount = 0;
            // With 10 blocks owned, 6 in local lists and 1 returned, 3 are still in live frames,
            // and the pool stays until ReturnToOwner has freed the third.
            pool->owned -= freed;
            pool->threadGone = true;
            last = pool->owned == 0;
        }
        // Deleted only after the guard's scope has closed, since the guard must unlock a mutex
        // that lives inside the pool.
        if (last) delete pool;
    }
};

Pool* ThisThreadPool() {
    if (detail::tFramePool || tPoolGone) return ThisPool();
    thread_local PoolOwner owner;
    detail::tFramePool = owner.pool;
    return owner.pool;
}

void TakeBackReturned(Pool& pool) {
    // Every class is emptied under one lock, so the flag can be cleared for all of them. A local
    // list may pass kMaxFreePerClass this way, as that limit is checked only on a free.
    std::lock_guard guard(pool.lock);
    for (std::size_t k = 0; k < FramePool::kClassCount; ++k) {
        FreeNode* node = pool.returned[k];
        while (node) {
            FreeNode* next = node->next;
            node->next = pool.local[k];
            pool.local[k] = node;
            ++pool.localCount[k];
            node = next;
        }
        pool.returned[k] = nullptr;
    }
    pool.returnedCount = 0;
    pool.hasReturned.store(false, std::memory_order_relaxed);
}

// A block freed on a thread other than its owner's.
void ReturnToOwner(Pool* pool, std::uint32_t klass, void* block) noexcept {
    bool last = false;
    {
        std::lock_guard guard(pool->lock);
        if (pool->threadGone) {
            SystemFree(block);
            last = --pool->owned == 0;
        } else {
            detail::PoisonFrame(static_cast<Header*>(block) + 1, BlockBytes(klass) - sizeof(Header));
            auto* node = static_cast<FreeNode*>(block);
            node->next = pool->returned[klass];
            pool->returned[klass] = node;
            ++pool->returnedCount;
            pool->hasReturned.store(true, std::memory_order_relaxed);
        }
    }
    if (last) delete pool;
}

}  // namespace

void* FramePool::AllocateElsewhere(std::size_t size) {
    Pool* pool = size <= kMaxPooled ? ThisThreadPool() : nullptr;
    void* block = nullptr;
    std::uint32_t klass = 0;
    if (pool) {
        // Sizes 1 to 64 give class 0, 65 gives class 1 and 1024 gives class 15. Zero is taken
        // apart because size - 1 would wrap around.
        klass = static_cast<std::uint32_t>(size == 0 ? 0 : (size - 1) / kGranule);
        if (!pool->local[klass] && pool->hasReturned.load(std::memory_order_relaxed)) TakeBackReturned(*pool);
        if (FreeNode* node = pool->local[klass]) {
            pool->local[klass] = node->next;
            --pool->localCount[klass];
            block = node;
            detail::UnpoisonFrame(static_cast<Header*>(block) + 1, BlockBytes(klass) - sizeof(Header));
        } else {
            block = SystemBlock(BlockBytes(klass));
            std::lock_guard guard(pool->lock);
            ++pool->owned;
        }
    } else {
        block = SystemBlock(sizeof(Header) + size);
    }
    auto* header = static_cast<Header*>(block);
    // Written anew for a reused block too, because the list link lay over the owner field.
    header->owner = pool;
    header->klass = klass;
    return header + 1;
}

void FramePool::DeallocateElsewhere(void* pointer) noexcept {
    if (!pointer) return;
    Header* header = static_cast<Header*>(pointer) - 1;
    Pool* owner = OwnerOf(*header);
    const std::uint32_t klass = header->klass;
    void* block = header;
    if (!owner) {
        SystemFree(block);
    } else if (owner == ThisPool()) {
        if (owner->localCount[klass] >= kMaxFreePerClass) {
            SystemFree(block);
            std::lock_guard guard(owner->lock);
            // No test for zero is needed: the owning thread is still running, and its exit settles
            // the pool.
            --owner->owned;
            return;
        }
        auto* node = static_cast<FreeNode*>(block);
        node->next = owner->local[klass];
        owner->local[klass] = node;
        ++owner->localCount[klass];
        detail::PoisonFrame(header + 1, BlockBytes(klass) - sizeof(Header));
    } else {
        // Once thread exit has cleared tFramePool, frames freed by their own thread come this way
        // too.
        ReturnToOwner(owner, klass, block);
    }
}

std::size_t FramePool::FreeBlocksOnThisThread() noexcept {
    Pool* pool = ThisPool();
    if (!pool) return 0;
    std::size_t total = 0;
    for (std::size_t count : pool->localCount) total += count;
    return total;
}

std::size_t FramePool::ReturnedBlocksOnThisThread() noexcept {
    Pool* pool = ThisPool();
    if (!pool) return 0;
    std::lock_guard guard(pool->lock);
    return pool->returnedCount;
}

}  // namespace cb::platform::async
