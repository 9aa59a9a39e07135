#pragma once
// The hero-only view that card, buff and relic behaviours use, beside the hero's ICombatant.

namespace cb::domain {

class IPlayerCombatant {
public:
    virtual ~IPlayerCombatant() = default;
    // Extra healing received (fraction): heals are multiplied by 1 + HealAmplifier.
    virtual float HealAmplifier() const = 0;
    virtual void SetHealAmplifier(float value) = 0;
    // Extra shield gained (fraction): grants are multiplied by 1 + IncreasedShieldGain.
    virtual float IncreasedShieldGain() const = 0;
    virtual void SetIncreasedShieldGain(float value) = 0;
};

}  // namespace cb::domain
