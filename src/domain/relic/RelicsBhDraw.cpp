/*
 * Draws cards for the player when the relic's trigger check passes; a refused firing returns false
 * before the count is resolved. The number is worked out afresh at each firing, and without a
 * count descriptor it is 1.
 */
#include "domain/relic/RelicsBhDraw.h"

#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhDraw::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhDraw>("RelicsBhDraw").Field("_count", &RelicsBhDraw::count_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhDraw::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    RelicsResources::Draw(context, Count(context));
    co_return true;
}

}  // namespace cb::domain
