#include "domain/relic/RelicBehaviorRegistration.h"

#include "domain/relic/BootyBehavior.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBhAssistCardUsePlayerBuff.h"
#include "domain/relic/RelicsBhAttackCardUseBuff.h"
#include "domain/relic/RelicsBhBuff.h"
#include "domain/relic/RelicsBhBuffCountBuff.h"
#include "domain/relic/RelicsBhBuffTakeDamage.h"
#include "domain/relic/RelicsBhCardDrawBuff.h"
#include "domain/relic/RelicsBhCardUseBuff.h"
#include "domain/relic/RelicsBhCardUsePlayerBuff.h"
#include "domain/relic/RelicsBhDamageModifier.h"
#include "domain/relic/RelicsBhEnemyBuffCountPlayerBuff.h"
#include "domain/relic/RelicsBhTurnCountBuff.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

std::span<const ::cb::tables::BehaviorClassInfo* const> RelicBehaviorClasses() {
    static const ::cb::tables::BehaviorClassInfo* const classes[] = {
        &RelicsBhBuff::StaticClass(),
        &RelicsBhCardDrawBuff::StaticClass(),
        &RelicsBhCardUsePlayerBuff::StaticClass(),
        &RelicsBhAssistCardUsePlayerBuff::StaticClass(),
        &RelicsBhCardUseBuff::StaticClass(),
        &RelicsBhAttackCardUseBuff::StaticClass(),
        &RelicsBhBuffTakeDamage::StaticClass(),
        &RelicsBhTurnCountBuff::StaticClass(),
        &RelicsBhEnemyBuffCountPlayerBuff::StaticClass(),
        &RelicsBhBuffCountBuff::StaticClass(),
    };
    return classes;
}

bool RegisterRelicBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(RelicsBehavior::StaticRoot());
    ok = registry.RegisterRoot(BootyBehavior::StaticRoot()) && ok;
    ok = registry.RegisterPlain(RelicsBhDamageModifier::StaticClass()) && ok;
    for (const auto* info : RelicBehaviorClasses()) ok = registry.Register(*info) && ok;
    return ok;
}

}  // namespace cb::domain
