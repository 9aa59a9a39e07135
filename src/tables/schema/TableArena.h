#pragma once
// The memory of one table set's texts and lists: a monotonic arena that hands out the bytes the
// decoder copies cells into and is freed as a whole when the last holder of the set lets go.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string_view>

#include "tables/schema/TableText.h"

namespace cb::tables {

class TableArena {
public:
    // initialBytes sizes the first block (the decoded payload's size is a good guess).
    explicit TableArena(std::size_t initialBytes = 64 * 1024)
        : resource_(initialBytes < 4096 ? 4096 : initialBytes) {}
    TableArena(const TableArena&) = delete;
    TableArena& operator=(const TableArena&) = delete;

    // A text cell over a NUL-terminated copy of s in the arena.
    TableText Text(std::string_view s) {
        if (s.empty()) return TableText();
        char* bytes = static_cast<char*>(resource_.allocate(s.size() + 1, 1));
        std::memcpy(bytes, s.data(), s.size());
        bytes[s.size()] = '\0';
        bytesUsed_ += s.size() + 1;
        return TableText::Borrow(bytes, s.size());
    }

    // Room for n elements of T in the arena, default-constructed; the arena never runs their
    // destructors, so T must own nothing (numbers, borrowed texts).
    template <class T>
    T* Array(std::size_t n) {
        if (n == 0) return nullptr;
        void* bytes = resource_.allocate(n * sizeof(T), alignof(T));
        bytesUsed_ += n * sizeof(T);
        T* items = static_cast<T*>(bytes);
        for (std::size_t i = 0; i < n; ++i) ::new (static_cast<void*>(items + i)) T();
        return items;
    }

    std::size_t BytesUsed() const { return bytesUsed_; }

private:
    std::pmr::monotonic_buffer_resource resource_;
    std::size_t bytesUsed_ = 0;
};

}  // namespace cb::tables
