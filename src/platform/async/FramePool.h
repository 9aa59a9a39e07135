#pragma once
// FramePool: the memory of Task coroutine frames.
//
// Every battle round starts and ends dozens of short coroutines; their frames come from a
// per-thread free list of size classes instead of malloc. A frame freed on the thread that
// allocated it goes back to that thread's list without a lock; one freed on another thread
// goes to its owner's locked return list, which the owner takes back when its own list runs
// dry. A thread's pool gives its memory back to the system at thread exit; frames still alive
// then are freed to the system when they end. Frames larger than the largest class are plain
// operator new/delete.

#include <cstddef>
#include <cstdint>

#include "platform/async/FramePoolPoison.h"

namespace cb::platform::async {

namespace detail {
struct FramePoolFree {
    FramePoolFree* next;
};
// A thread's free lists, one per size class: the start of its pool, which the inline paths below
// read and write without a call.
struct FramePoolLists {
    static constexpr std::size_t kClassCount = 16;
    FramePoolFree* local[kClassCount] = {};
    std::size_t localCount[kClassCount] = {};
};
// Sits in front of every block; keeps the user part at the default new alignment.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) FramePoolHeader {
    FramePoolLists* owner;  // null: a block from the system (too large, or no pool on its thread)
    std::uint32_t klass;    // size class index when owned
};
// This thread's pool, none before its first pooled frame and after its exit began (trivially
// destructible: safe to read during thread exit).
inline constinit thread_local FramePoolLists* tFramePool = nullptr;
}  // namespace detail

class FramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClassCount = detail::FramePoolLists::kClassCount;  // classes of 64, 128, ... 1024 bytes
    static constexpr std::size_t kMaxPooled = kGranule * kClassCount;
    static constexpr std::size_t kMaxFreePerClass = 256;  // beyond this, freed blocks go to the system

    // Inline while the thread's list of the size holds a block (or has room for one freed):
    // every coroutine frame passes here, and a frame's size is known where it is made.
    [[gnu::always_inline]] static void* Allocate(std::size_t size) {
        if (size <= kMaxPooled) {
            if (detail::FramePoolLists* pool = detail::tFramePool) {
                const auto klass = static_cast<std::uint32_t>(size == 0 ? 0 : (size - 1) / kGranule);
                if (detail::FramePoolFree* node = pool->local[klass]) {
                    pool->local[klass] = node->next;
                    --pool->localCount[klass];
                    auto* header = reinterpret_cast<detail::FramePoolHeader*>(node);
                    detail::UnpoisonFrame(header + 1, (klass + 1) * kGranule);
                    header->owner = pool;
                    header->klass = klass;
                    return header + 1;
                }
            }
        }
        return AllocateElsewhere(size);
    }
    [[gnu::always_inline]] static void Deallocate(void* pointer) noexcept {
        if (!pointer) return;
        auto* header = static_cast<detail::FramePoolHeader*>(pointer) - 1;
        detail::FramePoolLists* owner = header->owner;
        const std::uint32_t klass = header->klass;
        if (owner && owner == detail::tFramePool && owner->localCount[klass] < kMaxFreePerClass) {
            auto* node = reinterpret_cast<detail::FramePoolFree*>(header);
            node->next = owner->local[klass];
            owner->local[klass] = node;
            ++owner->localCount[klass];
            detail::PoisonFrame(header + 1, (klass + 1) * kGranule);
            return;
        }
        DeallocateElsewhere(pointer);
    }

    // This thread's free blocks, all classes (for tests and diagnostics).
    static std::size_t FreeBlocksOnThisThread() noexcept;
    // Blocks freed by other threads and not yet taken back by this thread.
    static std::size_t ReturnedBlocksOnThisThread() noexcept;

private:
    // The rest: the thread's first frame, an empty list, a frame too large, one freed on another
    // thread or past a full list.
    static void* AllocateElsewhere(std::size_t size);
    static void DeallocateElsewhere(void* pointer) noexcept;
};

}  // namespace cb::platform::async
