#include "domain/buff/BuffBehaviorRegistration.h"

#include "domain/buff/BuffBehavior.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterBuffBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(BuffBehavior::StaticRoot());
    // The concrete buff behaviour classes register here.
    return ok;
}

}  // namespace cb::domain
