#pragma once
// Start-up registration of the buff target's behaviour root (BuffBehavior) and classes. False
// when any class was refused (each refusal is logged once; the rest is registered).

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

bool RegisterBuffBehaviors(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
