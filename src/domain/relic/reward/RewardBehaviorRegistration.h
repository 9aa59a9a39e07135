#pragma once
// Start-up registration of the room reward classes (BootyBehavior root), of the relic
// behaviours that grant through the run reward and deck-edit use cases (RelicsBehavior root;
// they live here because the relic target sits below those use cases) and of the run start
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
// The relic behaviour classes of this target (currency grant, card swap), in registration order.
std::span<const ::cb::tables::BehaviorClassInfo* const> RunRelicBehaviorClasses();

// Every start event class under their root: those of domain/dungeon (RegisterStartEvents) and
// the card select here, which needs the run rewards.
bool RegisterStartEventBehaviors(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
