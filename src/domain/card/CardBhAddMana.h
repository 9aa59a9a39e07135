#pragma once
// Gives mana: "count" (a count descriptor) mana to the hero's mana for this turn. Auto-play
// plays it in its resource phase and counts the gain in its mana budget.

#include "domain/card/CardBehavior.h"
#include "domain/card/CardBhCount.h"

namespace cb::domain {

class CardBhAddMana final : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<void> ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) override;
    AutoPhase GetAutoPhase() const override { return AutoPhase::Resource; }
    bool KeepsNoInstanceState() const override { return true; }
    void AddEstimate(CardEffectEstimate& estimate, const Card& card, IBattleContext* battle) const override;

    CardBhCount count;
};

}  // namespace cb::domain
