/*
 * Raises the default value of the mana stat when the configured card is played. Accepts and
 * OnExecuteAsync share one card test, and the class keeps no record of what it has added.
 */
#include "domain/relic/RelicsBhCardUseMana.h"

#include "domain/relic/RelicsResources.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseMana::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseMana>("RelicsBhCardUseMana")
                                             .Field("_card", &RelicsBhCardUseMana::card_)
                                             .Field("_count", &RelicsBhCardUseMana::count_));
    return info;
}

bool RelicsBhCardUseMana::Accepts(const RelicTriggerPayload& obj) const { return RelicsEffects::IsCardOf(PayloadCard(obj), card_); }

::cb::platform::async::Task<bool> RelicsBhCardUseMana::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) {
    (void)ct;
    if (!Accepts(obj) || !CheckTriggerable(relics, context)) co_return false;
    // Each accepted play adds the full count_ again: with count_ 1, three plays raise the default
    // by 3. The count is passed on without a lower bound.
    RelicsResources::RaiseDefault(RelicsResources::Mana(context), static_cast<float>(count_));
    co_return true;
}

}  // namespace cb::domain
