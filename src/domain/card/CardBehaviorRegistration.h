#pragma once
// Start-up registration of the card target's behaviour roots and classes: CardBehavior,
// BehaviorCondition, CardKeyword, CardUseCondition and the plain CardCharge. False when any class
// was refused (each refusal is logged once; the rest is registered).

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

bool RegisterCardBehaviors(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
