#pragma once
// The card damage behaviour: "damageCount" hits (at least 1) plus "exDamageCount" extra hits of
// "damageValue" (percent of the caster's attack) on each target, through the damage path with
// this card as the hit's card. When queued it reserves the damage it will deal on each target
// (the repeats of the play included), so later cards see those targets as dying; the
// reservation is released when it has dealt its hits. In Use mode it previews the damage as the
// "card" damage mark. "targetBuffCount" is kept for the authored data; no rule reads it. A
// description in battle shows the damage of one hit.

#include <cstdint>

#include "domain/card/CardBehavior.h"

namespace cb::domain {

class CardBhApplyDamage final : public CardBehavior {
    CB_BEHAVIOR_CLASS()
public:
    void OnQueued(const CardBehaviorContext& context) override;
    void OnDropped(const CardBehaviorContext& context) override;
    // The reservation as OnQueued makes it; the first target's hit as worked out for it is kept
    // on the caster for the run's first hit, which follows with nothing changed in between.
    void OnQueuedToRunNow(const CardBehaviorContext& context) override;
    ::cb::platform::async::Task<void> ExecuteQueuedNow(CardBehaviorContext&& context, const ::cb::platform::async::CancellationToken& ct) override;
    // A context whose unkeyed hits land at once (IBattleContext::LandsUnkeyedHitsAtOnce) has the
    // queued run land them in a plain call, its failure thrown.
    bool RunsPlainNow(IBattleContext* battle) const override;
    void ExecutePlainNow(CardBehaviorContext& context) override;
    // What a play prepares is reserved on its targets, keyed by the card: nothing in the object.
    bool KeepsNoInstanceState() const override { return true; }
    ::cb::platform::async::Task<void> ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) override;
    void OnHandCardMode(Card& card, HandCardMode mode, IBattleContext* battle) override;
    AutoPhase GetAutoPhase() const override { return AutoPhase::Attack; }
    void AddEstimate(CardEffectEstimate& estimate, const Card& card, IBattleContext* battle) const override;
    int32_t AttackCountPerUse(const Card& card) const override;
    // "damageValue" becomes the damage one hit of the caster deals before the target's own
    // reductions and a critical: the attack formula over the value with the card's and the run's
    // multipliers, or without them.
    void ScaleDescriptionValues(::cb::tables::BehaviorJson& json, const Card& card, IBattleContext& battle,
                                bool withModifiers) const override;

    // Hits on each target in one run.
    int32_t HitCount() const;
    // The damage one hit of the caster would deal to the target (after the target's reductions).
    int32_t PerHitDamage(const Card& card, Creature& caster, Creature& target, IBattleContext* battle) const;

    int32_t damageValue = 0;
    int32_t damageCount = 1;
    int32_t exDamageCount = 0;
    int32_t targetBuffCount = 0;

private:
    // ExecuteAsync's work; keptHit: the caster keeps the first hit OnQueuedToRunNow worked out.
    ::cb::platform::async::Task<void> Land(CardBehaviorContext& context, const ::cb::platform::async::CancellationToken& ct, bool keptHit);
};

}  // namespace cb::domain
