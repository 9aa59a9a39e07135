/*
 * Gives a matching card one extra resolution by putting a modifier on it just before it is used.
 * modified_ remembers the card that carries the modifier, and Clear takes it off again, so at most
 * one card is tracked at a time.
 */
#include "domain/relic/RelicsBhCardUseContinuous.h"

#include "domain/card/Card.h"
#include "domain/card/CardModifier.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/creature/BattleRandom.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardUseContinuous::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardUseContinuous>("RelicsBhCardUseContinuous")
                                             .Field("_card", &RelicsBhCardUseContinuous::card_)
                                             .Field("_chance", &RelicsBhCardUseContinuous::chance_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhCardUseContinuous::OnExecuteAsync(Relics&, RelicTriggerPayload, IBattleContext*, Ct) {
    // The ordinary trigger path does nothing, since the work has to happen before the card
    // resolves, in OnBeforeCardUse.
    co_return false;
}

void RelicsBhCardUseContinuous::Clear() {
    if (modified_) modified_->RemoveModifier(this);
    modified_ = nullptr;
}

void RelicsBhCardUseContinuous::OnBeforeCardUse(Relics& relics, Card& card, IBattleContext* context) {
    // Runs before the code test, so a card that does not match still ends the previous card's
    // modifier.
    Clear();
    if (card_.empty() || !card.IsCode(card_)) return;
    const double roll = BattleRandom::UnitOf(context, BattleRoll::Relic) * 100.0;
    // With chance_ 25 a roll of 24.9 goes on and 25 stops.
    if (roll >= chance_ || !CheckTriggerable(relics, context)) return;
    CardModifier modifier;
    modifier.Continuous = 1;
    card.ApplyModifier(this, modifier);
    modified_ = &card;
}

bool RelicsBhCardUseContinuous::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    if (fired) Clear();
    return fired;
}

}  // namespace cb::domain
