/*
 * Supplies the test and the payout for RelicsBhNextTurn: mana still unspent at the end step arms
 * it, and the next firing raises the Mana stat's default.
 */
#include "domain/relic/RelicsBhNextTurnMana.h"

#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhNextTurnMana::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhNextTurnMana>("RelicsBhNextTurnMana")
                                             .Field("_minMana", &RelicsBhNextTurnMana::minMana_)
                                             .Field("_count", &RelicsBhNextTurnMana::count_)
                                             .Field("_oncePerBattle", &RelicsBhNextTurnMana::oncePerBattle_));
    return info;
}

// Reads the mana at the moment of the end step, so it must run before any refill. With a minMana_
// of 1, 1 left arms and 0 doesn't.
bool RelicsBhNextTurnMana::Arms(IBattleContext* context) const { return RelicsResources::CurrentMana(context) >= minMana_; }
void RelicsBhNextTurnMana::Spend(IBattleContext* context, int32_t amount) {
    // Changes the default rather than a keyed bonus, so there is no key for an end step to remove.
    RelicsResources::RaiseDefault(RelicsResources::Mana(context), static_cast<float>(amount));
}

}  // namespace cb::domain
