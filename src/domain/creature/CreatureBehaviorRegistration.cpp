#include "domain/creature/CreatureBehaviorRegistration.h"

#include "domain/creature/SpiritBehavior.h"
#include "domain/creature/SpiritDestroyCondition.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterCreatureBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(SpiritBehavior::StaticRoot());
    ok = registry.RegisterRoot(SpiritDestroyCondition::StaticRoot()) && ok;
    for (const auto* info : {&SpiritDcActionCount::StaticClass(), &SpiritDcTurnCount::StaticClass(),
                             &SpiritDcBattleEnd::StaticClass(), &SpiritDcDungeonEnd::StaticClass()}) {
        ok = registry.Register(*info) && ok;
    }
    // The spirit actions (SpiritBh...) act through buffs and register with the ally target.
    return ok;
}

}  // namespace cb::domain
