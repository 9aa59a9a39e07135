#pragma once
// Start-up registration of the relic target's behaviour roots (RelicsBehavior, BootyBehavior),
// its classes and the plain RelicsBhDamageModifier. False when any class was refused (each
// refusal is logged once; the rest is registered). The damage modifier's conditions are card
// classes: register the card target too.

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

bool RegisterRelicBehaviors(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
