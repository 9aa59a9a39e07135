/*
 * Holds at most one discounted card at a time: card_ and amount_ remember which card was cut and
 * by how much. The firing, the end step and the battle reset all undo the cut through Restore, so
 * it is given back once whichever comes first.
 */
#include "domain/relic/RelicsBhRandomCostReduce.h"

#include "domain/card/Card.h"
#include "domain/context/IHandCard.h"
#include "domain/context/IHandZone.h"
#include "domain/context/IHands.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/creature/BattleRandom.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhRandomCostReduce::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhRandomCostReduce>("RelicsBhRandomCostReduce").Field("_count", &RelicsBhRandomCostReduce::count_));
    return info;
}

void RelicsBhRandomCostReduce::Restore() {
    // Takes off only this behaviour's share: a card at discount 3, of which 2 came from here, goes
    // back to 1.
    if (card_) card_->SetDiscount(card_->Discount() - amount_);
    // Makes a second Restore do nothing, so the cut isn't subtracted twice.
    card_ = nullptr;
}

::cb::platform::async::Task<bool> RelicsBhRandomCostReduce::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    IHands* hands = context ? context->UICardHands() : nullptr;
    IHandZone* zone = hands ? hands->HandsSort() : nullptr;
    // An empty hand stops here, before the draw could get a bound of 0; an earlier cut then stays
    // as it is.
    if (!zone || zone->HandCards().empty() || !CheckTriggerable(relics, context)) co_return false;
    // Done before the new pick, so drawing the same card again goes from 1 to 0 to 1 rather than
    // to 2.
    Restore();
    const auto& cards = zone->HandCards();
    IHandCard* chosen = cards[static_cast<size_t>(BattleRandom::BelowOf(context, BattleRoll::Relic, static_cast<int32_t>(cards.size())))];
    Card* card = chosen ? chosen->GetCard() : nullptr;
    // An entry without a card still counts as a firing; card_ is null by now, so the end step has
    // nothing to undo.
    if (!card) co_return true;
    card_ = card;
    amount_ = count_;
    card_->SetDiscount(card_->Discount() + amount_);
    co_return true;
}

bool RelicsBhRandomCostReduce::OnEnd(Relics& relics, IBattleContext* context) {
    // When the base reports no firing to end, the cut stays on the card.
    if (!RelicsBehavior::OnEnd(relics, context)) return false;
    Restore();
    return true;
}

void RelicsBhRandomCostReduce::OnResetBattleState(IBattleContext*) {
    Restore();
    amount_ = 0;
}

}  // namespace cb::domain
