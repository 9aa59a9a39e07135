#pragma once
// Card and run-relic multipliers before the attack formula, shared by real hits and previews.

#include <cstdint>
#include <span>

#include "domain/creature/DamageContext.h"

namespace cb::domain {

class IRelicHooks;

class DamageResolution {
public:
    // The raw value times the card's damage and conditional multipliers, then (hero only) each
    // run relic's damage multiplier in relic order; not rounded.
    static float ResolveEffective(const DamageContext& context);
    // The same with the relics that multiply the attacker's hits already looked up (see
    // MultiplyingRelics): a caller resolving many hits of one attacker in one battle asks once.
    static float ResolveEffective(const DamageContext& context, std::span<IRelicHooks* const> relics);
    // The run relics whose damage multipliers apply to a hit of the context's attacker: the
    // run's for the hero, none for anyone else or without a battle or run data.
    static std::span<IRelicHooks* const> MultiplyingRelics(const DamageContext& context);
    // The attacker's attack formula over ResolveEffective.
    static int32_t Resolve(const DamageContext& context);

private:
    static std::span<IRelicHooks* const> RelicsMultiplying(const DamageContext& context);
    static float Effective(const DamageContext& context, std::span<IRelicHooks* const> relics);
};

}  // namespace cb::domain
