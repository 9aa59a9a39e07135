#pragma once
// A run relic as the combatants see it: the damage multiplier it adds to the hero's hits. The
// relic subsystem's run relics implement it; the run data lists them in acquisition order.

#include <span>

namespace cb::domain {

struct DamageContext;

class IRelicHooks {
public:
    virtual ~IRelicHooks() = default;
    // The product of the multipliers of the relic's damage modifiers for the context (1 without).
    virtual float GetDamageMultiplier(const DamageContext& context) const = 0;
};

// The run's data as the combatants read it.
class IRunData {
public:
    virtual ~IRunData() = default;
    // The run's relics, in acquisition order.
    virtual std::span<IRelicHooks* const> Relics() const = 0;
};

}  // namespace cb::domain
