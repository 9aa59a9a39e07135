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

namespace cb::platform::async {

class FramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClassCount = 16;  // classes of 64, 128, ... 1024 bytes
    static constexpr std::size_t kMaxPooled = kGranule * kClassCount;
    static constexpr std::size_t kMaxFreePerClass = 256;  // beyond this, freed blocks go to the system

    static void* Allocate(std::size_t size);
    static void Deallocate(void* pointer) noexcept;

    // This thread's free blocks, all classes (for tests and diagnostics).
    static std::size_t FreeBlocksOnThisThread() noexcept;
    // Blocks freed by other threads and not yet taken back by this thread.
    static std::size_t ReturnedBlocksOnThisThread() noexcept;
};

}  // namespace cb::platform::async
