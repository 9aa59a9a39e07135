#pragma once
// Storage of one type kept per thread for the next object of that type (a SpareBlocks list of
// the type's own): what a battle makes at its start and frees at its end then costs no heap call
// from the second battle on. Under AddressSanitizer a kept block is unaddressable until it is
// handed out again, so an object read through a pointer that outlived it is reported instead of
// reading the next object made there. Only the storage is reused; objects are built and
// destroyed as usual. (Arrays kept by length are SpareArrays.) A class keeps its own storage by
// deriving from KeptStorage.

#include <cstddef>
#include <new>

#include "platform/async/FramePoolPoison.h"
#include "platform/base/SpareBlocks.h"

namespace cb::async::detail {

template <class T, std::size_t Limit = 64>
class KeptBlocks {
public:
    static void* Take() {
        void* block = Blocks::Take();
        UnpoisonFrame(block, sizeof(T));
        return block;
    }
    static void Keep(void* block) noexcept {
        const std::size_t keptBefore = kFramePoolPoisons ? Blocks::KeptCount() : 0;
        Blocks::Keep(block);
        // Marked only when kept: a block past the limit went back to the heap.
        if (kFramePoolPoisons && Blocks::KeptCount() > keptBefore) PoisonFrame(block, sizeof(T));
    }
    // A class's own operator new and delete over the kept blocks: a size other than T's (a
    // derived class) goes to the heap as usual.
    static void* New(std::size_t size) { return size == sizeof(T) ? Take() : ::operator new(size); }
    static void Delete(void* block, std::size_t size) noexcept {
        if (size == sizeof(T)) {
            Keep(block);
        } else {
            ::operator delete(block);  // the unsized form: clang builds without sized deallocation
        }
    }
    // Blocks kept on this thread (for tests).
    static std::size_t KeptCount() noexcept { return Blocks::KeptCount(); }

private:
    using Blocks = ::cb::detail::SpareBlocks<sizeof(T), alignof(T), Limit, T>;
};

}  // namespace cb::async::detail

namespace cb::async {

// The class-scope operator new and delete of a class whose storage is kept: T derives from
// KeptStorage<T, Limit> (at most Limit blocks kept per thread). A derived class of T, of another
// size, is served by the heap.
template <class T, std::size_t Limit = 64>
struct KeptStorage {
    static void* operator new(std::size_t size) { return detail::KeptBlocks<T, Limit>::New(size); }
    static void operator delete(void* block, std::size_t size) noexcept { detail::KeptBlocks<T, Limit>::Delete(block, size); }
};

}  // namespace cb::async
