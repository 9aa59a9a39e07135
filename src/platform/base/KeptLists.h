#pragma once
// The storage of lists that objects made anew for every battle hold, kept per thread from one
// battle's objects for the next battle's instead of being taken from the heap anew each time.
// Only the storage is kept: a list is emptied before its storage is kept, and a list is handed
// kept storage only while it has none of its own, so nothing of one object reaches the next.
// The lists of one element type and limit share one pool.

#include <cstddef>
#include <vector>

#include "platform/base/PerThread.h"

namespace cb::detail {

template <class T, std::size_t Limit>
class KeptLists {
public:
    // A list without storage takes the storage kept last, when there is some.
    static void Lend(std::vector<T>& list) noexcept {
        if (list.capacity() != 0) return;
        Pool* pool = PerThread<Pool>::Get();
        if (!pool || pool->Count == 0) return;
        list.swap(pool->Lists[--pool->Count]);
    }
    // Empties the list, in order, and keeps its storage for a later Lend (a full pool lets it go).
    static void Keep(std::vector<T>& list) noexcept {
        list.clear();
        if (list.capacity() == 0) return;
        Pool* pool = PerThread<Pool>::Get();
        if (pool && pool->Count < Limit) pool->Lists[pool->Count++].swap(list);
    }
    // The storage kept on this thread (for tests).
    static std::size_t KeptCount() noexcept {
        const Pool* pool = PerThread<Pool>::Get();
        return pool ? pool->Count : 0;
    }

private:
    struct Pool {
        std::vector<T> Lists[Limit];
        std::size_t Count = 0;
    };
};

}  // namespace cb::detail
