#pragma once
// Ended map nodes kept per thread for the next insert into a map of the same type, so the timers
// and cancellation registrations a frame starts and ends cost no allocation once a few were
// made. Insert order, key order and what a node holds are the map's own: only the node's storage
// is reused. A node is kept only while the thread's list lives and holds fewer than Limit; the
// caller empties what the node owns before keeping it, so nothing outlives its erase.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/base/PerThread.h"

namespace cb::platform::async::detail {

template <class Map, std::size_t Limit = 64>
class SpareNodes {
public:
    using Node = typename Map::node_type;

    // A kept node (key and value still the old ones), or an empty one.
    static Node Take() {
        List* list = Get();
        if (!list || list->Nodes.empty()) return {};
        Node node = std::move(list->Nodes.back());
        list->Nodes.pop_back();
        return node;
    }
    // Never throws (an erase it stands for cannot): a node the list cannot take is freed.
    static void Keep(Node node) noexcept {
        List* list = Get();
        if (!list || node.empty() || list->Nodes.size() >= Limit) return;
        try {
            list->Nodes.push_back(std::move(node));
        } catch (...) {
        }
    }

private:
    struct List {
        std::vector<Node> Nodes;
    };
    static List* Get() noexcept { return cb::detail::PerThread<List>::Get(); }
};

}  // namespace cb::platform::async::detail
