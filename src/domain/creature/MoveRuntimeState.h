#pragma once
// Everything an enemy's move graph keeps per enemy (cursor, loop counts, cooldowns): one state
// object per (node, type), created on first use. The graph's nodes are shared by every enemy of
// a kind; each enemy owns one of these. Enemies are made anew every battle: the entries' and
// the states' storage is reused per thread (SpareBlocks) rather than asked of the heap each time.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/SpareBlocks.h"

namespace cb::domain {

class MoveRuntimeState {
public:
    // The node's state object of type T, made with T's default constructor on first use.
    template <class T>
    T& Get(const void* node) {
        const Key key{node, TypeTag<T>()};
        for (const Entry& entry : states_)
            if (entry.first == key) return *static_cast<T*>(entry.second.get());
        // A graph keeps a few states per enemy (a cursor, a loop's count, a draw's bag): the
        // first entry takes room for that many at once, in a block an earlier enemy kept.
        if (states_.capacity() == 0) states_.reserve(kUsualStates);
        states_.emplace_back(key, std::allocate_shared<T>(cb::detail::SpareAllocator<T>()));
        return *static_cast<T*>(states_.back().second.get());
    }
    template <class T>
    bool Has(const void* node) const {
        const Key key{node, TypeTag<T>()};
        for (const Entry& entry : states_)
            if (entry.first == key) return true;
        return false;
    }
    // Forgets every node's state.
    void Clear() { states_.clear(); }
    bool Empty() const { return states_.empty(); }

private:
    // A type is told apart by the address of its own tag (one object per type in the program):
    // a key compares two words, where a type_index would compare the types' names. Only
    // look-ups read the entries, so their order (that of first use) serves; so few are kept
    // that walking them beats a tree's descent and its node per entry.
    template <class T>
    static const void* TypeTag() {
        return &kTypeTag<T>;
    }
    template <class T>
    static inline const char kTypeTag = 0;
    using Key = std::pair<const void*, const void*>;
    using Entry = std::pair<Key, std::shared_ptr<void>>;
    static constexpr std::size_t kUsualStates = 4;
    // A vector's first storage of the usual size is kept per thread; a larger one is the heap's.
    std::vector<Entry, cb::detail::SpareAllocator<Entry, kUsualStates>> states_;
};

}  // namespace cb::domain
