#pragma once
// The caches of the graph lookups (enemy and mystery definitions by code) are kept for the life
// of the process; whoever reloads the game tables or the authored graphs calls Clear, so the
// next visit reads the graphs again instead of playing a stale copy.

namespace cb::domain {

class GraphLookupCaches {
public:
    static void Clear();
};

}  // namespace cb::domain
