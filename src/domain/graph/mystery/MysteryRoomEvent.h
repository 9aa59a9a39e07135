#pragma once
// What the run's map walker does when the player enters a mystery, rest or treasure room, and
// the seed the mystery panel plays the event with.
//
// ResolveAsync: an event already pinned to the node plays again (a revisit or a reloaded run
// shows the same event); otherwise the source is the codes authored on the node, else the room's
// pool, and the picker draws one (the previous mystery room's event is left out only when the
// source is the pool of a mystery room). A drawn event that loads is pinned to the node, marked
// created when it is enter-once, and remembered as the last mystery code (mystery rooms only,
// as for a pinned one). None when nothing can be drawn or the drawn event does not load.
//
// RoomSeed: (visited nodes x 7919) ^ the run's master seed ^ (FNV-1a of the event code x 397), in
// wrapping 32-bit arithmetic; a missing context, run random, map walker or session gives 0 for
// its term, and a definition without a code leaves out the last term.

#include <cstdint>
#include <memory>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Campaign;
class IBattleContext;
class MapNode;
class MysteryDefinition;
class ProceduralMapSession;

class MysteryRoomEvent {
public:
    static platform::async::Task<std::shared_ptr<MysteryDefinition>> ResolveAsync(const MapNode* node, ProceduralMapSession* session,
                                                                        const Campaign* campaign, int32_t chapterIndex,
                                                                        IBattleContext* context, platform::async::CancellationToken ct);
    static int32_t RoomSeed(const IBattleContext* context, const MysteryDefinition* definition);
};

}  // namespace cb::domain
