#pragma once
// Start-up registration of the creature target's behaviour roots (SpiritBehavior,
// SpiritDestroyCondition) and classes. False when any class was refused (each refusal is logged
// once; the rest is registered).

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

bool RegisterCreatureBehaviors(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
