#pragma once
// Start-up registration of the card target's behaviour roots and classes: CardBehavior,
// BehaviorCondition, CardKeyword, CardUseCondition, the plain CardCharge and CardBhCount, and
// every concrete class of those roots. False when any class was refused (each refusal is logged
// once; the rest is registered).

#include <vector>

namespace cb::tables {
class BehaviorTypeRegistry;
class BehaviorClassInfo;
}  // namespace cb::tables

namespace cb::domain {

bool RegisterCardBehaviors(::cb::tables::BehaviorTypeRegistry& registry);
// The concrete behaviour classes RegisterCardBehaviors registers (without the plain classes).
std::vector<const ::cb::tables::BehaviorClassInfo*> CardBehaviorClasses();

}  // namespace cb::domain
