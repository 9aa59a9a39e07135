/*
 * Scales a raw damage value by the card's multipliers and then by the run's relics. The public
 * entry points share two private helpers, one finding the relics and one applying them, and
 * Resolve feeds the scaled value to the attack formula.
 */
#include "domain/creature/DamageResolution.h"

#include "domain/creature/Creature.h"
#include "domain/creature/CreatureDamageCalculator.h"
#include "domain/creature/DamageMath.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IDamageCard.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/MultiplierMath.h"

namespace cb::domain {

// Inline in the three entry points: a real hit asks ResolveEffective, and its look-up and the
// multiplying stay one call.
[[gnu::always_inline]] inline std::span<IRelicHooks* const> DamageResolution::RelicsMultiplying(const DamageContext& context) {
    // The run is read only for a player attacker with a battle; otherwise, or without run data,
    // the span is empty and Effective's loop does nothing.
    if (context.Attacker && context.Attacker->IsPlayerCreature() && context.Ctx) {
        if (IRunData* run = context.Ctx->GameUserData()) return run->Relics();
    }
    return {};
}

[[gnu::always_inline]] inline float DamageResolution::Effective(const DamageContext& context, std::span<IRelicHooks* const> relics) {
    float value = context.DamageValue;
    if (context.Card)
        value = MultiplierMath::ApplyCard(value, context.Card->DamageMultiplier(), context.Card->GetConditionalMultiplier(context));
    // Each relic works on the value left by the ones before it; null entries are skipped.
    for (IRelicHooks* relic : relics)
        if (relic) value = MultiplierMath::Accumulate(value, relic->GetDamageMultiplier(context));
    return value;
}

std::span<IRelicHooks* const> DamageResolution::MultiplyingRelics(const DamageContext& context) {
    return RelicsMultiplying(context);
}

float DamageResolution::ResolveEffective(const DamageContext& context, std::span<IRelicHooks* const> relics) {
    return Effective(context, relics);
}

float DamageResolution::ResolveEffective(const DamageContext& context) {
    return Effective(context, RelicsMultiplying(context));
}

int32_t DamageResolution::Resolve(const DamageContext& context) {
    // The attacker is dereferenced below, so a missing one resolves to 0 first.
    if (!context.Attacker) return 0;
    return DamageMath::Attack(CreatureDamageCalculator::ReadAttacker(*context.Attacker), ResolveEffective(context));
}

}  // namespace cb::domain
