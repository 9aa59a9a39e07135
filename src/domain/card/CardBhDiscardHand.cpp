/*
 * Spends the hand selection stored on the source card by sending each chosen card to the discard
 * pile. GetHandSelectCount says how many cards to pick, while ExecuteAsync works from the stored
 * choice alone and does not compare it with that number. All the work ends inside the call, so the
 * returned task is already complete.
 */
#include "domain/card/CardBhDiscardHand.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "domain/card/Card.h"
#include "domain/context/ICemeteryZone.h"
#include "domain/context/IHandCard.h"
#include "domain/context/IHands.h"
#include "domain/creature/IBattleContext.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& CardBhDiscardHand::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<CardBhDiscardHand>("CardBhDiscardHand", "cb::domain::CardBhDiscardHand")
            .Root(CardBehavior::StaticRoot())
            .Field("count", &CardBhDiscardHand::count)
            .Field("_conditions", &CardBhDiscardHand::conditions_)
            .Build();
    return info;
}

int32_t CardBhDiscardHand::GetHandSelectCount(IBattleContext* battle) const {
    return std::max(0, count.GetCount(battle, nullptr));
}

::cb::platform::async::Task<void> CardBhDiscardHand::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken) {
    IHands* hands = context.Battle ? context.Battle->UICardHands() : nullptr;
    ICemeteryZone* cemetery = hands ? hands->HandsCemetery() : nullptr;
    // Leaving here keeps the selection on the card, as it is cleared only further down.
    if (!context.SourceCard || !cemetery) return ::cb::platform::async::Task<void>::CompletedTask();
    // Taken off the card before discarding: a discarded hand card is destroyed, so a later
    // repeat must not see it again.
    std::vector<IHandCard*> chosen = context.SourceCard->SelectedHandCards();
    context.SourceCard->SetSelectedHandCards({});
    for (IHandCard* handCard : chosen) {
        // Null entries and cards whose view is gone are skipped, so fewer cards than were chosen
        // may be discarded.
        if (handCard && handCard->IsCardViewAlive()) cemetery->SendCemeteryToHand(handCard, CemeteryReason::ActiveDiscard);
    }
    return ::cb::platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::domain
