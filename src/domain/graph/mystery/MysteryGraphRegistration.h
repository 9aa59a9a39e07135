#pragma once
// Registers the mystery node classes (root "MRNode") and the settings class with a behaviour
// registry. False when any was refused (the registry logs why).

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

bool RegisterMysteryGraphNodes(::cb::tables::BehaviorTypeRegistry& registry);

}  // namespace cb::domain
