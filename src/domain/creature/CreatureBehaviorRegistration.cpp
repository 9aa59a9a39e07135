#include "domain/creature/CreatureBehaviorRegistration.h"

#include "domain/creature/SpiritBehavior.h"
#include "domain/creature/SpiritDestroyCondition.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterCreatureBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(SpiritBehavior::StaticRoot());
    ok = registry.RegisterRoot(SpiritDestroyCondition::StaticRoot()) && ok;
    // The concrete spirit action and end-condition classes register here.
    return ok;
}

}  // namespace cb::domain
