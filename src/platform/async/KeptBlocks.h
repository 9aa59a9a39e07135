#pragma once
// Storage of one type kept per thread for the next object of that type (a SpareBlocks list of
// the type's own): what a battle makes at its start and frees at its end then costs no heap call
// from the second battle on. Under AddressSanitizer a kept block is unaddressable until it is
// handed out again, so an object read through a pointer that outlived it is reported instead of
// reading the next object made there. Only the storage is reused; objects are built and
// destroyed as usual. (Arrays kept by length are SpareArrays.) A class keeps its own storage by
// deriving from KeptStorage.

#include <array>
#include <cstddef>
#include <new>
#include <utility>

#include "platform/async/FramePoolPoison.h"
#include "platform/base/SpareBlocks.h"

namespace cb::platform::async::detail {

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

// Kept storage for a family of classes of several sizes (the classes derived from one base):
// a request of at most MaxSize bytes is rounded up to a multiple of 16 and served by the kept
// blocks of that size, the family's own (Family tells families apart); a larger one goes to the
// heap. The block is given back with the size it was asked for.
template <class Family, std::size_t MaxSize, std::size_t Limit = 64>
class KeptBySize {
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kSizes = (MaxSize + kStep - 1) / kStep;
    template <std::size_t Size>
    struct Sized {
        std::byte Bytes[Size];
    };
    template <std::size_t... I>
    static constexpr auto TakeTable(std::index_sequence<I...>) {
        return std::array<void* (*)(), kSizes>{&KeptBlocks<Sized<(I + 1) * kStep>, Limit>::Take...};
    }
    template <std::size_t... I>
    static constexpr auto KeepTable(std::index_sequence<I...>) {
        return std::array<void (*)(void*) noexcept, kSizes>{&KeptBlocks<Sized<(I + 1) * kStep>, Limit>::Keep...};
    }
    static constexpr std::size_t Index(std::size_t size) noexcept { return (size - 1) / kStep; }

public:
    static void* New(std::size_t size) {
        if (size == 0 || size > MaxSize) return ::operator new(size);
        static constexpr auto take = TakeTable(std::make_index_sequence<kSizes>{});
        return take[Index(size)]();
    }
    static void Delete(void* block, std::size_t size) noexcept {
        if (size == 0 || size > MaxSize) {
            ::operator delete(block);  // the unsized form: clang builds without sized deallocation
            return;
        }
        static constexpr auto keep = KeepTable(std::make_index_sequence<kSizes>{});
        keep[Index(size)](block);
    }
    // Blocks of the size's step kept on this thread (for tests).
    template <std::size_t Size>
    static std::size_t KeptCount() noexcept {
        static_assert(Size > 0 && Size <= MaxSize);
        return KeptBlocks<Sized<(Index(Size) + 1) * kStep>, Limit>::KeptCount();
    }
};

}  // namespace cb::platform::async::detail

namespace cb::platform::async {

// The class-scope operator new and delete of a class whose storage is kept: T derives from
// KeptStorage<T, Limit> (at most Limit blocks kept per thread). A derived class of T, of another
// size, is served by the heap.
template <class T, std::size_t Limit = 64>
struct KeptStorage {
    static void* operator new(std::size_t size) { return detail::KeptBlocks<T, Limit>::New(size); }
    static void operator delete(void* block, std::size_t size) noexcept { detail::KeptBlocks<T, Limit>::Delete(block, size); }
};

// The same for a base class whose derived classes differ in size: each of them at most MaxSize
// bytes large is kept by its size (KeptBySize).
template <class Base, std::size_t MaxSize, std::size_t Limit = 64>
struct KeptStorageBySize {
    static void* operator new(std::size_t size) { return detail::KeptBySize<Base, MaxSize, Limit>::New(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        detail::KeptBySize<Base, MaxSize, Limit>::Delete(block, size);
    }
};

}  // namespace cb::platform::async
