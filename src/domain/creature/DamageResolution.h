#pragma once
// Card and run-relic multipliers before the attack formula, shared by real hits and previews.

#include <cstdint>

#include "domain/creature/DamageContext.h"

namespace cb::domain {

class DamageResolution {
public:
    // The raw value times the card's damage and conditional multipliers, then (hero only) each
    // run relic's damage multiplier in relic order; not rounded.
    static float ResolveEffective(const DamageContext& context);
    // The attacker's attack formula over ResolveEffective.
    static int32_t Resolve(const DamageContext& context);
};

}  // namespace cb::domain
