#pragma once
// What the map relics share: the current chapter's map session (through the context's map
// handler), its mystery rooms that have no event pinned yet, in node order, and the index draws
// of the run's Mystery stream. Static; main thread.

#include <cstdint>
#include <vector>

namespace cb::domain {

class BattleFieldFacet;
class BattleStreamsFacet;
class IBattleContext;
class MapNode;
class ProceduralMapSession;

class RelicsMysteryPins {
public:
    // The map session of the context's map handler when it has a map; null otherwise.
    static ProceduralMapSession* SessionOf(BattleFieldFacet* context);
    // The session's map nodes of room type Mystery without a pinned event, in node order.
    static std::vector<const MapNode*> OpenMysteryRooms(const ProceduralMapSession& session);
    // An index below count from the run's Mystery stream; 0 without streams (or for a count
    // below 1, without a draw).
    static int32_t DrawIndex(BattleStreamsFacet* context, int32_t count);
};

}  // namespace cb::domain
