#pragma once
// Gives shield: "count" (a count descriptor) shield to each target (the hero for a self card),
// granted by the caster. In Use mode it previews the amount as the "shield_card" shield mark.
// A description in battle shows the shield its one receiver would gain.

#include "domain/card/CardBehavior.h"
#include "domain/card/CardBhCount.h"

namespace cb::domain {

class CardBhShield final : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    ::cb::platform::async::Task<void> ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) override;
    void OnHandCardMode(Card& card, HandCardMode mode, IBattleContext* battle) override;
    AutoPhase GetAutoPhase() const override { return AutoPhase::Defend; }
    bool KeepsNoInstanceState() const override { return true; }
    void AddEstimate(CardEffectEstimate& estimate, const Card& card, IBattleContext* battle) const override;
    CardMotionType MotionType(const Card&) const override { return CardMotionType::Guard; }
    // With one receiver: "count" becomes the shield it gains (its shield-taken multiplier
    // applied, rounded as the shield is shown).
    void ScaleDescriptionValues(::cb::tables::BehaviorJson& json, const Card& card, IBattleContext& battle,
                                bool withModifiers) const override;

    CardBhCount count;
};

}  // namespace cb::domain
