#pragma once
// Counts the heap allocations of a benchmark program by replacing the global operator new.
// Include this header in exactly one source file of the program; read the count with
// cb::bench::Allocations().

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace cb::bench {
inline std::atomic<int64_t> gAllocationCount{0};
inline int64_t Allocations() { return gAllocationCount.load(std::memory_order_relaxed); }

// The steady-state heap allocations of one frame: `frame` runs `warm` times untimed, then once a
// benchmark iteration. The count is read before anything is written to the state (writing a
// counter allocates); the items are the frames, the counter "allocs_per_frame".
template <class State, class Frame>
void ReportFrameAllocations(State& state, Frame&& frame, int warm = 1) {
    for (int i = 0; i < warm; ++i) frame();
    const int64_t before = Allocations();
    for (auto _ : state) frame();
    const int64_t allocations = Allocations() - before;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
}  // namespace cb::bench

void* operator new(std::size_t size) {
    cb::bench::gAllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    cb::bench::gAllocationCount.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
// GCC pairs the replaced operator new with std::free here and warns; the pairing is ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
