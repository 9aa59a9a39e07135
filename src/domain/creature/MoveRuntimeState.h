#pragma once
// Everything an enemy's move graph keeps per enemy (cursor, loop counts, cooldowns): one state
// object per (node, type), created on first use. The graph's nodes are shared by every enemy of
// a kind; each enemy owns one of these. Enemies are made anew every battle: the entries' and
// the states' storage is reused per thread (SpareBlocks) rather than asked of the heap each time.

#include <map>
#include <memory>
#include <utility>

#include "platform/base/SpareBlocks.h"

namespace cb::domain {

class MoveRuntimeState {
public:
    // The node's state object of type T, made with T's default constructor on first use.
    template <class T>
    T& Get(const void* node) {
        auto& slot = states_[{node, TypeTag<T>()}];
        if (!slot) slot = std::allocate_shared<T>(cb::detail::SpareAllocator<T>());
        return *static_cast<T*>(slot.get());
    }
    template <class T>
    bool Has(const void* node) const {
        return states_.count({node, TypeTag<T>()}) != 0;
    }
    // Forgets every node's state.
    void Clear() { states_.clear(); }
    bool Empty() const { return states_.empty(); }

private:
    // A type is told apart by the address of its own tag (one object per type in the program):
    // ordering by it compares two words, where a type_index would compare the types' names
    // each time two keys share a node. Only look-ups read the order, so any order serves.
    template <class T>
    static const void* TypeTag() {
        return &kTypeTag<T>;
    }
    template <class T>
    static inline const char kTypeTag = 0;
    using Key = std::pair<const void*, const void*>;
    std::map<Key, std::shared_ptr<void>, std::less<Key>, cb::detail::SpareAllocator<std::pair<const Key, std::shared_ptr<void>>>> states_;
};

}  // namespace cb::domain
