/*
 * Walks the open mystery rooms of the map session and, for each, filters the chapter's pool, draws
 * an index and pins the code found there. The trigger check comes first, so the exits after it
 * report a completed firing. The one value carried from room to room is the last code, which feeds
 * the next filter.
 */
#include "domain/relic/RelicsBhRevealMystery.h"

#include <string>

#include "domain/context/IEnemyField.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/MysteryRoomPicker.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsMysteryPins.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhRevealMystery::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhRevealMystery>("RelicsBhRevealMystery"));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhRevealMystery::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    ProceduralMapSession* session = RelicsMysteryPins::SessionOf(context);
    if (!session) co_return true;
    const IEnemyField* handler = context->GameProceduralMapHandler();
    // Fetched once and read by pointer on each pass below, so it has to stay alive for the whole
    // loop.
    const auto candidates = context->MysteryCandidatesFor(MapRoomType::Mystery, handler->Campaign(), handler->CampaignChapterIndex());
    if (!candidates || candidates->empty()) co_return true;
    // A local copy that starts from the session's value, so the first pin also avoids the event
    // met last.
    std::string last = session->LastMysteryCode().value_or("");
    for (const MapNode* node : RelicsMysteryPins::OpenMysteryRooms(*session)) {
        const auto picks = MysteryRoomPicker::Candidates(&*candidates, nullptr, last);
        // A room with no pick is passed over without a draw, and last keeps its value for the next
        // room.
        if (!picks || picks->empty()) continue;
        // The bound is the size of the filtered list, not of the pool, since the index is used on
        // picks.
        const std::string& code = (*picks)[static_cast<size_t>(RelicsMysteryPins::DrawIndex(context, static_cast<int32_t>(picks->size())))];
        if (code.empty()) continue;
        session->PinMysteryRoom(node->Id(), code);
        // With a pool of A and B and last at A, three rooms get B, A and B.
        last = code;
    }
    co_return true;
}

}  // namespace cb::domain
