#pragma once
// Start-up registration of the room reward classes (BootyBehavior root) and of the run start
// events (StartEventBehavior root). False when any class was refused (each refusal is logged
// once; the rest is registered).

#include <span>

namespace cb::tables {
class BehaviorTypeRegistry;
class BehaviorClassInfo;
}

namespace cb::domain {

bool RegisterRewardBehaviors(::cb::tables::BehaviorTypeRegistry& registry);
// The room reward classes, in registration order.
std::span<const ::cb::tables::BehaviorClassInfo* const> RewardBehaviorClasses();

// Every start event class under their root: those of domain/dungeon (RegisterStartEvents) and
// the card select here, which needs the run rewards.
bool RegisterStartEventBehaviors(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
