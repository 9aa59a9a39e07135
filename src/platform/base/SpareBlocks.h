#pragma once
// Storage for single objects of one type kept per thread for the next allocation of the same
// type: handler-list registrations are made and ended every turn (a card's listener while it is
// in hand), and reusing their blocks makes that cost no heap call once a few were made. Only
// the storage is reused: each object is built and destroyed as usual. A block is kept while the
// thread's list lives and holds fewer than Limit; any other is freed at once. A block freed on
// another thread than the one that made it joins that thread's list (any block serves any
// thread). SpareAllocator<T> is the allocator form (for std::allocate_shared); with Count, it
// keeps arrays of exactly Count elements instead (a container's first storage reserved at that
// size) and leaves every other size to the heap. Blocks of one size share a list unless a Tag
// gives an owner a list of its own (one that marks its kept blocks, say).

#include <cstddef>
#include <memory>
#include <new>

#include "platform/base/PerThread.h"

namespace cb::detail {

// The default limit holds what one battle registers of a size (its creatures', cards' and
// stats' listeners, a few hundred, all ended at its end), so the next battle makes none anew.
template <std::size_t Size, std::size_t Align, std::size_t Limit = 512, class Tag = void>
class SpareBlocks {
    static_assert(Align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned blocks are not kept");

public:
    static void* Take() {
        if (List* list = Get(); list && list->Count > 0) return list->Blocks[--list->Count];
        return ::operator new(Size);
    }
    static void Keep(void* block) noexcept {
        if (!block) return;
        if (List* list = Get(); list && list->Count < Limit) {
            list->Blocks[list->Count++] = block;
            return;
        }
        ::operator delete(block);
    }
    // Blocks kept on this thread (for tests).
    static std::size_t KeptCount() noexcept {
        const List* list = Get();
        return list ? list->Count : 0;
    }

private:
    struct List {
        void* Blocks[Limit];
        std::size_t Count = 0;
        ~List() {
            while (Count > 0) ::operator delete(Blocks[--Count]);
        }
    };
    static List* Get() noexcept { return PerThread<List>::Get(); }
};

template <class T, std::size_t Count = 1>
class SpareAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = SpareAllocator<U, Count>;
    };
    SpareAllocator() noexcept = default;
    template <class U>
    SpareAllocator(const SpareAllocator<U, Count>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n != Count) return std::allocator<T>().allocate(n);
        return static_cast<T*>(Blocks::Take());
    }
    void deallocate(T* block, std::size_t n) noexcept {
        if (n != Count) {
            std::allocator<T>().deallocate(block, n);
            return;
        }
        Blocks::Keep(block);
    }
    template <class U>
    bool operator==(const SpareAllocator<U, Count>&) const noexcept {
        return true;
    }

    using Blocks = SpareBlocks<sizeof(T) * Count, alignof(T)>;
};

}  // namespace cb::detail
