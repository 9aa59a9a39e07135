/*
 * Draws extra cards when the configured card is played. Accepts holds the card test, and
 * OnExecuteAsync repeats it before drawing.
 */
#include "domain/relic/RelicsBhCardUseDraw.h"

#include "domain/relic/RelicsResources.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseDraw::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseDraw>("RelicsBhCardUseDraw")
                                             .Field("_card", &RelicsBhCardUseDraw::card_)
                                             .Field("_count", &RelicsBhCardUseDraw::count_));
    return info;
}

bool RelicsBhCardUseDraw::Accepts(const RelicTriggerPayload& obj) const { return RelicsEffects::IsCardOf(PayloadCard(obj), card_); }

::cb::platform::async::Task<bool> RelicsBhCardUseDraw::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    (void)ct;
    // The card test comes first, so CheckTriggerable is not reached for another card.
    if (!Accepts(obj) || !CheckTriggerable(relics, context)) co_return false;
    RelicsResources::Draw(context, count_);
    // Reports success as soon as Draw has returned, whatever number of cards was drawn.
    co_return true;
}

}  // namespace cb::domain
