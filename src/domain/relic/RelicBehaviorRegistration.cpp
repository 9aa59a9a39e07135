#include "domain/relic/RelicBehaviorRegistration.h"

#include "domain/relic/BootyBehavior.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBhDamageModifier.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterRelicBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(RelicsBehavior::StaticRoot());
    ok = registry.RegisterRoot(BootyBehavior::StaticRoot()) && ok;
    ok = registry.RegisterPlain(RelicsBhDamageModifier::StaticClass()) && ok;
    // The concrete relic and room reward classes register here.
    return ok;
}

}  // namespace cb::domain
