#pragma once
// A creature's shield. The shield has no field of its own: it is the default value of the
// owner's Shield stat, so bonuses on Shield count as shield and it shows wherever stats show.

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Creature;
class ICombatant;

class CreatureShieldHandler {
public:
    void Initialize(ICombatant& owner);
    void Initialize(Creature& owner);

    // Adds amount x the owner's shield-taken multiplier to the shield; returns what was added
    // (0 without an owner, for amount <= 0 or a dead owner). A creature granter plays its guard
    // motion; the gain is logged.
    float AddShield(float amount, ICombatant* granter, bool suppressAutoVfx);
    // AddShield with its own effect, awaited instead of the automatic one.
    platform::async::Task<void> AddShieldAsync(float amount, ICombatant* granter, platform::async::CancellationToken ct);
    // The part of the damage the shield did not absorb.
    float ProcessShieldDamage(int32_t damage);
    // Sets the shield to 0 (when the owner has a Shield stat).
    void ClearShield();
    // The Shield stat's value (bonuses included), 0 without the stat.
    float Shield() const;

    // On the Shield stat's value change: the sound and (unless suppressed) the shield effect.
    void OnShieldStatChanged(float current, float previous);

private:
    platform::async::Task<void> PlayShieldEffect(platform::async::CancellationToken ct);

    ICombatant* _owner = nullptr;
    Creature* _ownerCreature = nullptr;
    bool _suppressNextAutoVfx = false;
};

}  // namespace cb::domain
