/*
 * Draws cards on the play that brings the turn's play count to the threshold, then holds its own
 * completion back for a short pause.
 */
#include "domain/relic/RelicsBhCardUseCountDraw.h"

#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsResources.h"
#include "platform/async/Awaitables.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseCountDraw::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseCountDraw>("RelicsBhCardUseCountDraw")
                                             .Field("_threshold", &RelicsBhCardUseCountDraw::threshold_)
                                             .Field("_count", &RelicsBhCardUseCountDraw::count_)
                                             .Field("_waitTime", &RelicsBhCardUseCountDraw::waitTime_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhCardUseCountDraw::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    // Equality, not "at least": with threshold_ 3 the third play passes and the fourth does not.
    // The count is compared before CheckTriggerable, so other plays never reach that check.
    if (!context || RelicsResources::TurnPlays(context) != threshold_ || !CheckTriggerable(relics, context)) co_return false;
    RelicsResources::Draw(context, count_);
    // Draw has already been called here, so the pause delays the end of this task and not the
    // request to draw.
    co_await ::cb::platform::async::Delay(waitTime_);
    co_return true;
}

}  // namespace cb::domain
