#pragma once
// The narrow view of a combatant through which card, buff and relic behaviours reach it.
// Creature implements it; the hero adds IPlayerCombatant.

namespace cb::domain {

class Stats;
class ICreatureBuffList;
class CreatureShieldHandler;
class IBattleContext;
class Creature;

class ICombatant {
public:
    virtual ~ICombatant() = default;

    // The creature's stats; null before its spawn and after its destroy.
    virtual Stats* GetStats() const = 0;
    virtual ICreatureBuffList& BuffHandler() const = 0;
    virtual CreatureShieldHandler& ShieldHandler() const = 0;
    // The battle this combatant was constructed in; null for one made outside any battle.
    virtual IBattleContext* Context() const = 0;
    // Current HP of 1 or more.
    virtual bool IsAlive() const = 0;
    virtual float MaxHp() const = 0;
    virtual float CurrentHp() const = 0;
    // 1 - min(ReducedShield, 100) x 0.01 while ReducedShield is above 0, else 1.
    virtual float GetShieldTakenMultiplier() const = 0;
    // Heal (positive) or lose HP; the dead are neither healed nor hurt this way.
    virtual void ChangeHp(float delta) = 0;
    // This combatant as a creature, null for any other kind: what a dynamic_cast answers, for one
    // virtual call on the play path.
    virtual Creature* AsCreature() noexcept { return nullptr; }
};

}  // namespace cb::domain
