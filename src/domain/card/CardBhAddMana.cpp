/*
 * Turns a count into mana when the card's effect runs, and into an expected gain when the card is
 * only estimated. Both paths ask the same count with no second argument and let zero or less add
 * nothing, so they follow one rule.
 */
#include "domain/card/CardBhAddMana.h"

#include <algorithm>

#include "domain/card/CardEffectEstimate.h"
#include "domain/context/IHands.h"
#include "domain/context/IManaZone.h"
#include "domain/creature/IBattleContext.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& CardBhAddMana::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<CardBhAddMana>("CardBhAddMana", "cb::domain::CardBhAddMana")
            .Root(CardBehavior::StaticRoot())
            .Field("count", &CardBhAddMana::count)
            .Field("_conditions", &CardBhAddMana::conditions_)
            .Build();
    return info;
}

::cb::platform::async::Task<void> CardBhAddMana::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken) {
    // Without a battle, hands or a mana zone, the pointer ends up null and the effect completes
    // without giving mana or failing.
    IHands* hands = context.Battle ? context.Battle->UICardHands() : nullptr;
    IManaZone* mana = hands ? hands->HandsMana() : nullptr;
    const int32_t n = count.GetCount(context.Battle, nullptr);
    // A negative count takes nothing away: this behaviour only gives.
    if (mana && n > 0) mana->AddMana(n);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

void CardBhAddMana::AddEstimate(CardEffectEstimate& estimate, const Card&, IBattleContext* battle) const {
    // A count of 3 adds 3; a count of -2 adds 0 instead of lowering a gain already summed in the
    // estimate.
    estimate.ManaGain += std::max(0, count.GetCount(battle, nullptr));
    // A flag already set in the estimate must survive a count that reads nothing.
    estimate.ReadsBattle = estimate.ReadsBattle || count.ReadsBattle();
}

}  // namespace cb::domain
