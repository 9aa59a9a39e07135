/*
 * Reaches the current map session, lists its mystery rooms that are still open and draws indices
 * from the run's Mystery stream, with a plain fallback where a link is absent.
 */
#include "domain/relic/RelicsMysteryPins.h"

#include "domain/context/IEnemyField.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"

namespace cb::domain {

ProceduralMapSession* RelicsMysteryPins::SessionOf(BattleFieldFacet* context) {
    IEnemyField* handler = context ? context->GameProceduralMapHandler() : nullptr;
    ProceduralMapSession* session = handler ? handler->Session() : nullptr;
    return session && session->Map() ? session : nullptr;
}

std::vector<const MapNode*> RelicsMysteryPins::OpenMysteryRooms(const ProceduralMapSession& session) {
    std::vector<const MapNode*> rooms;
    if (!session.Map()) return rooms;
    // The list borrows its pointers from the map's nodes, so it must not be kept longer than they
    // live.
    for (const auto& node : session.Map()->Nodes())
        if (node && node->RoomType() == MapRoomType::Mystery && !session.IsMysteryPinned(node->Id())) rooms.push_back(node.get());
    return rooms;
}

int32_t RelicsMysteryPins::DrawIndex(BattleStreamsFacet* context, int32_t count) {
    ::cb::domain::DungeonRandom* random = context ? context->DungeonRandom() : nullptr;
    // The 0 returned for a count below 1 is no valid index into an empty list, so callers must
    // test for emptiness before using it.
    if (!random || count < 1) return 0;
    return random->Range(DungeonSeedType::Mystery, 0, count);
}

}  // namespace cb::domain
