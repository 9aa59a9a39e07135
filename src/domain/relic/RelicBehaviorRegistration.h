#pragma once
// Start-up registration of the relic target's behaviour roots (RelicsBehavior, BootyBehavior),
// its classes and the plain RelicsBhDamageModifier. False when any class was refused (each
// refusal is logged once; the rest is registered). The damage modifier's conditions are card
// classes: register the card target too.

#include <span>

namespace cb::tables {
class BehaviorTypeRegistry;
class BehaviorClassInfo;
}

namespace cb::domain {

bool RegisterRelicBehaviors(::cb::tables::BehaviorTypeRegistry& registry);
// The concrete relic behaviour classes, in registration order.
std::span<const ::cb::tables::BehaviorClassInfo* const> RelicBehaviorClasses();

}  // namespace cb::domain
