#pragma once
// List storage kept per thread from one battle's objects for the next battle's. Every battle
// makes a new card table and a new loop, whose piles, hands, snapshots and scratch lists would
// otherwise take their storage from the heap anew each battle, growing it step by step. Only the
// storage is kept: a list is emptied before its storage is kept, and a list handed kept storage
// is empty, so nothing of a battle reaches the next one.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/base/PerThread.h"

namespace cb::battle {

template <class T>
class KeptBattleLists {
public:
    // A few battles' worth: one table or loop keeps at most six lists of one element type.
    static constexpr std::size_t Limit = 8;

    // Room for count elements in list: an empty list without that room takes the smallest kept
    // storage that has it, when there is one; otherwise the list reserves as usual.
    static void Lend(std::vector<T>& list, std::size_t count) {
        if (list.capacity() >= count) return;
        Pool* pool = list.empty() ? cb::detail::PerThread<Pool>::Get() : nullptr;
        std::size_t best = Limit;
        for (std::size_t i = 0; pool && i < pool->Count; ++i) {
            const std::size_t room = pool->Lists[i].capacity();
            if (room >= count && (best == Limit || room < pool->Lists[best].capacity())) best = i;
        }
        if (best == Limit) {
            list.reserve(count);
            return;
        }
        std::vector<T> taken = std::move(pool->Lists[best]);
        pool->Lists[best] = std::move(pool->Lists[--pool->Count]);
        pool->Lists[pool->Count] = std::vector<T>();
        list.swap(taken);
    }

    // Empties list and keeps its storage for a later Lend (a full pool keeps the larger ones).
    static void Keep(std::vector<T>& list) noexcept {
        list.clear();
        if (list.capacity() == 0) return;
        Pool* pool = cb::detail::PerThread<Pool>::Get();
        if (!pool) return;
        if (pool->Count < Limit) {
            pool->Lists[pool->Count++].swap(list);
            return;
        }
        std::size_t smallest = 0;
        for (std::size_t i = 1; i < pool->Count; ++i)
            if (pool->Lists[i].capacity() < pool->Lists[smallest].capacity()) smallest = i;
        if (pool->Lists[smallest].capacity() < list.capacity()) pool->Lists[smallest].swap(list);
    }

    // The lists kept on this thread (for tests).
    static std::size_t KeptCount() noexcept {
        const Pool* pool = cb::detail::PerThread<Pool>::Get();
        return pool ? pool->Count : 0;
    }

private:
    struct Pool {
        std::vector<T> Lists[Limit];
        std::size_t Count = 0;
    };
};

// A walk's snapshot list: the owner's kept list, unless a walk of the same owner is already under
// way (a card's reaction started a nested one), which then gets a list of its own, so the outer
// walk's list is never refilled under it.
template <class T>
class ScratchWalk {
public:
    ScratchWalk(std::vector<T>& kept, bool& walking) : walking_(walking), outer_(!walking), list_(outer_ ? kept : own_) { walking_ = true; }
    ~ScratchWalk() {
        if (outer_) walking_ = false;
    }
    ScratchWalk(const ScratchWalk&) = delete;
    ScratchWalk& operator=(const ScratchWalk&) = delete;
    std::vector<T>& List() noexcept { return list_; }

private:
    bool& walking_;
    const bool outer_;
    std::vector<T> own_;
    std::vector<T>& list_;
};

}  // namespace cb::battle
