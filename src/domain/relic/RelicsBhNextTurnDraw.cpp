/*
 * Supplies the test and the payout for RelicsBhNextTurn: the turn's plays are compared with
 * threshold_, and the armed amount is drawn as cards.
 */
#include "domain/relic/RelicsBhNextTurnDraw.h"

#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

// count_ and oncePerBattle_ are declared in the base, which registers no class itself, so they are
// bound here.
const ::cb::tables::BehaviorClassInfo& RelicsBhNextTurnDraw::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhNextTurnDraw>("RelicsBhNextTurnDraw")
                                             .Field("_threshold", &RelicsBhNextTurnDraw::threshold_)
                                             .Field("_count", &RelicsBhNextTurnDraw::count_)
                                             .Field("_oncePerBattle", &RelicsBhNextTurnDraw::oncePerBattle_));
    return info;
}

// Asked from the base's end step, so the turn's play count must not be reset before that. With a
// threshold_ of 4, 4 plays arm and 3 don't.
bool RelicsBhNextTurnDraw::Arms(IBattleContext* context) const { return RelicsResources::TurnPlays(context) >= threshold_; }

void RelicsBhNextTurnDraw::Spend(IBattleContext* context, int32_t amount) { RelicsResources::Draw(context, amount); }

}  // namespace cb::domain
