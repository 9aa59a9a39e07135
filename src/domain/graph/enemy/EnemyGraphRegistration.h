#pragma once
// Registers the move node classes (root "MoveNode") and the plain classes of enemy graphs
// (random slots, settings, looks, stat bonuses) with a behaviour registry. False when any was
// refused (the registry logs why).

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

bool RegisterEnemyGraphNodes(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
