/*
 * Registers the creature behaviours first and then the classes listed by SpiritBehaviorClasses,
 * folding the results into one flag.
 */
#include "domain/ally/AllyBehaviorRegistration.h"

#include "domain/ally/SpiritBhBuff.h"
#include "domain/ally/SpiritBhDamage.h"
#include "domain/ally/SpiritBhDebuff.h"
#include "domain/ally/SpiritBhHeal.h"
#include "domain/creature/CreatureBehaviorRegistration.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterAllyBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = RegisterCreatureBehaviors(registry);
    // Register stands left of the && on purpose: with ok already false, the next class is still
    // registered instead of being short-circuited away.
    for (const auto* info : SpiritBehaviorClasses()) ok = registry.Register(*info) && ok;
    return ok;
}

std::vector<const ::cb::tables::BehaviorClassInfo*> SpiritBehaviorClasses() {
    return {&SpiritBhBuff::StaticClass(), &SpiritBhDamage::StaticClass(), &SpiritBhDebuff::StaticClass(),
            &SpiritBhHeal::StaticClass()};
}

}  // namespace cb::domain
