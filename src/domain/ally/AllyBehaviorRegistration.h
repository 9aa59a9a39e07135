#pragma once
// Start-up registration of the spirit behaviour classes (SpiritBh...). The roots and the destroy
// conditions register with RegisterCreatureBehaviors, which this calls first. False when any
// class was refused (each refusal is logged once; the rest is registered).

#include <vector>

namespace cb::tables {
class BehaviorTypeRegistry;
class BehaviorClassInfo;
}  // namespace cb::tables

namespace cb::domain {

bool RegisterAllyBehaviors(::cb::tables::BehaviorTypeRegistry& registry);
std::vector<const ::cb::tables::BehaviorClassInfo*> SpiritBehaviorClasses();

}  // namespace cb::domain
