/*
 * Lists the behaviour classes of this target and enters them in the registry given by the caller.
 * The two list functions feed RegisterRewardBehaviors, so a class added to a list is registered
 * without further change; start events go through their own function.
 */
#include "domain/relic/reward/RewardBehaviorRegistration.h"

#include "domain/relic/reward/BootyBehaviorCardSelect.h"
#include "domain/relic/reward/BootyBehaviorCardSelectEliteBoss.h"
#include "domain/relic/reward/BootyBehaviorCardSelectRoute.h"
#include "domain/relic/reward/BootyBehaviorCardSelectFixed.h"
#include "domain/relic/reward/BootyBehaviorTakeCurrency.h"
#include "domain/relic/reward/BootyBehaviorTakeOutgameCurrency.h"
#include "domain/relic/reward/BootyBhCardEnhance.h"
#include "domain/relic/reward/BootyBhCardRemove.h"
#include "domain/relic/reward/BootyBhMana.h"
#include "domain/relic/reward/BootyBhRelics.h"
#include "domain/relic/reward/BootyBhCardGrant.h"
#include "domain/relic/reward/RelicsBhCardSwap.h"
#include "domain/relic/reward/RelicsBhCurrency.h"
#include "domain/relic/reward/StartEventCardSelect.h"
#include "domain/dungeon/StartEventBehavior.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

std::span<const ::cb::tables::BehaviorClassInfo* const> RewardBehaviorClasses() {
    // Filled on the first call, which also builds each class's info through StaticClass. Being
    // static, the array outlives the call, so the returned span stays valid.
    static const ::cb::tables::BehaviorClassInfo* const classes[] = {
        &BootyBehaviorCardSelect::StaticClass(),
        &BootyBehaviorCardSelectEliteBoss::StaticClass(),
        &BootyBehaviorCardSelectRoute::StaticClass(),
        &BootyBehaviorCardSelectFixed::StaticClass(),
        &BootyBehaviorTakeCurrency::StaticClass(),
        &BootyBehaviorTakeOutgameCurrency::StaticClass(),
        &BootyBhCardEnhance::StaticClass(),
        &BootyBhCardRemove::StaticClass(),
        &BootyBhMana::StaticClass(),
        &BootyBhRelics::StaticClass(),
        &BootyBhCardGrant::StaticClass(),
    };
    return classes;
}

std::span<const ::cb::tables::BehaviorClassInfo* const> RunRelicBehaviorClasses() {
    static const ::cb::tables::BehaviorClassInfo* const classes[] = {
        &RelicsBhCurrency::StaticClass(),
        &RelicsBhCardSwap::StaticClass(),
    };
    return classes;
}

bool RegisterRewardBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    // Only the BootyBehavior root is registered here; the relic classes further down are entered
    // without registering a root for them.
    bool ok = registry.RegisterRoot(BootyBehavior::StaticRoot());
    // Register stands left of the && so that it runs even when ok is already false. If the second
    // class is refused, the third and later ones are still registered and the result stays false.
    for (const auto* info : RewardBehaviorClasses()) ok = registry.Register(*info) && ok;
    for (const auto* info : RunRelicBehaviorClasses()) ok = registry.Register(*info) && ok;
    return ok;
}

bool RegisterStartEventBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    // Kept in a variable first, so that the card select is registered even when one of the other
    // start events was refused.
    const bool ok = RegisterStartEvents(registry);
    return registry.Register(StartEventCardSelect::StaticClass()) && ok;
}

}  // namespace cb::domain
