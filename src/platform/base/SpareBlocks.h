#pragma once
// Storage for single objects of one type kept per thread for the next allocation of the same
// type: handler-list registrations are made and ended every turn (a card's listener while it is
// in hand), and reusing their blocks makes that cost no heap call once a few were made. Only
// the storage is reused: each object is built and destroyed as usual. A block is kept while the
// thread's list lives and holds fewer than Limit; any other is freed at once. A block freed on
// another thread than the one that made it joins that thread's list (any block serves any
// thread). SpareAllocator<T> is the allocator form (for std::allocate_shared).

#include <cstddef>
#include <memory>
#include <new>

namespace cb::detail {

template <std::size_t Size, std::size_t Align, std::size_t Limit = 64>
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
            Gone() = true;
            while (Count > 0) ::operator delete(Blocks[--Count]);
        }
    };
    // Set once the thread's list is destroyed (at thread exit); a block freed later is freed.
    static bool& Gone() noexcept {
        thread_local bool gone = false;
        return gone;
    }
    static List* Get() noexcept {
        if (Gone()) return nullptr;
        thread_local List list;
        return &list;
    }
};

template <class T>
class SpareAllocator {
public:
    using value_type = T;
    SpareAllocator() noexcept = default;
    template <class U>
    SpareAllocator(const SpareAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n != 1) return std::allocator<T>().allocate(n);
        return static_cast<T*>(Blocks::Take());
    }
    void deallocate(T* block, std::size_t n) noexcept {
        if (n != 1) {
            std::allocator<T>().deallocate(block, n);
            return;
        }
        Blocks::Keep(block);
    }
    template <class U>
    bool operator==(const SpareAllocator<U>&) const noexcept {
        return true;
    }

    using Blocks = SpareBlocks<sizeof(T), alignof(T)>;
};

}  // namespace cb::detail
