/*
 * Draws one open mystery room of the map session, pins mysteryRoom_ to it and queues it for reveal
 * if the pin was accepted. The trigger check runs before the map is looked at, so a firing that
 * finds nothing to pin still returns true.
 */
#include "domain/relic/RelicsBhSetMysteryRoom.h"

#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsMysteryPins.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhSetMysteryRoom::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhSetMysteryRoom>("RelicsBhSetMysteryRoom").Field("_mysteryRoom", &RelicsBhSetMysteryRoom::mysteryRoom_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhSetMysteryRoom::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    // An empty code skips the session lookup and shares the exit for a missing map.
    ProceduralMapSession* session = mysteryRoom_.empty() ? nullptr : RelicsMysteryPins::SessionOf(context);
    if (!session) co_return true;
    const auto rooms = RelicsMysteryPins::OpenMysteryRooms(*session);
    // Without this exit the draw would get a bound of 0 and there would be no room to index.
    if (rooms.empty()) co_return true;
    const MapNode* node = rooms[static_cast<size_t>(RelicsMysteryPins::DrawIndex(context, static_cast<int32_t>(rooms.size())))];
    // A room pinned meanwhile refuses the pin, and then nothing is revealed.
    if (session->PinMysteryRoom(node->Id(), mysteryRoom_)) session->MarkPendingReveal(node->Id());
    co_return true;
}

}  // namespace cb::domain
