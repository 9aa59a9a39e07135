/*
 * Throws random other cards out of the hand when a card is played. The candidates are first copied
 * from the hand into a local list, and the draws are made from that copy, so discarding does not
 * disturb the list being drawn from.
 */
#include "domain/relic/RelicsBhCardUseDiscard.h"

#include "domain/context/CardZoneEnums.h"
#include "domain/context/ICemeteryZone.h"
#include "domain/context/IHandCard.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/creature/BattleRandom.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseDiscard::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseDiscard>("RelicsBhCardUseDiscard").Field("_count", &RelicsBhCardUseDiscard::count_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhCardUseDiscard::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct) {
    Card* played = PayloadCard(obj);
    IHands* hands = context ? context->UICardHands() : nullptr;
    IHandZone* zone = hands ? hands->HandsSort() : nullptr;
    ICemeteryZone* cemetery = hands ? hands->HandsCemetery() : nullptr;
    // The zones are checked before CheckTriggerable, so a play without a hand or cemetery does not
    // reach it.
    if (!played || !zone || !cemetery || !CheckTriggerable(relics, context)) co_return false;
    std::vector<IHandCard*> candidates;
    for (IHandCard* handCard : zone->HandCards())
        if (handCard && handCard->GetCard() != played) candidates.push_back(handCard);
    // Stops early when the candidates run out: count_ 3 with two other cards discards two. With
    // none at all the method still returns true.
    for (int32_t i = 0; i < count_ && !candidates.empty(); ++i) {
        const auto at = static_cast<size_t>(BattleRandom::BelowOf(context, BattleRoll::Relic, static_cast<int32_t>(candidates.size())));
        IHandCard* chosen = candidates[at];
        // Removing the pick from the list keeps the same card from being chosen twice.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        cemetery->SendCemeteryToHand(chosen, CemeteryReason::ActiveDiscard);
    }
    co_return true;
}

}  // namespace cb::domain
