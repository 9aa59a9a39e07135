/*
 * Fills the given registry with the buff root, one plain class and the concrete buff classes, and
 * folds the results into a single flag. The concrete classes shown here name that root in their
 * own descriptions, which are built on the first StaticClass call and then reused. A new buff
 * class needs its own line in this list as well as its include.
 */
#include "domain/buff/BuffBehaviorRegistration.h"

#include "domain/buff/BuffBehavior.h"
#include "domain/buff/BuffBhAllyMana.h"
#include "domain/buff/BuffBhBuffApplyBonus.h"
#include "domain/buff/BuffBhBurn.h"
#include "domain/buff/BuffBhCardUseBuff.h"
#include "domain/buff/BuffBhCardUseShield.h"
#include "domain/buff/BuffBhDotDamage.h"
#include "domain/buff/BuffBhDraw.h"
#include "domain/buff/BuffBhFrost.h"
#include "domain/buff/BuffBhHeal.h"
#include "domain/buff/BuffBhInsertCard.h"
#include "domain/buff/BuffBhShield.h"
#include "domain/buff/BuffBhStat.h"
#include "domain/buff/BuffBhStatFixed.h"
#include "domain/buff/BuffBhStun.h"
#include "domain/buff/BuffBhThornDamage.h"
#include "domain/buff/BuffBhTimingBuff.h"
#include "domain/buff/BuffBhVulnerable.h"
#include "domain/buff/BuffBhWarmth.h"
#include "domain/buff/BuffBhWeaken.h"
#include "domain/buff/BuffOverride.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterBuffBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    // The root goes in ahead of the classes that refer to it.
    bool ok = registry.RegisterRoot(BuffBehavior::StaticRoot());
    // BuffOverride takes the plain path instead of Register. The &= operator does not
    // short-circuit, unlike &&, so a refusal here or below never skips the calls after it: if
    // BuffBhBurn returned false, BuffBhStun and the rest would still be registered and the result
    // would be false.
    ok &= registry.RegisterPlain(BuffOverride::StaticClass());
    ok &= registry.Register(BuffBhWeaken::StaticClass());
    ok &= registry.Register(BuffBhStat::StaticClass());
    ok &= registry.Register(BuffBhStatFixed::StaticClass());
    ok &= registry.Register(BuffBhVulnerable::StaticClass());
    ok &= registry.Register(BuffBhDotDamage::StaticClass());
    ok &= registry.Register(BuffBhBurn::StaticClass());
    ok &= registry.Register(BuffBhStun::StaticClass());
    ok &= registry.Register(BuffBhShield::StaticClass());
    ok &= registry.Register(BuffBhHeal::StaticClass());
    ok &= registry.Register(BuffBhThornDamage::StaticClass());
    ok &= registry.Register(BuffBhBuffApplyBonus::StaticClass());
    ok &= registry.Register(BuffBhAllyMana::StaticClass());
    ok &= registry.Register(BuffBhDraw::StaticClass());
    ok &= registry.Register(BuffBhInsertCard::StaticClass());
    ok &= registry.Register(BuffBhCardUseBuff::StaticClass());
    ok &= registry.Register(BuffBhCardUseShield::StaticClass());
    ok &= registry.Register(BuffBhFrost::StaticClass());
    ok &= registry.Register(BuffBhTimingBuff::StaticClass());
    ok &= registry.Register(BuffBhWarmth::StaticClass());
    return ok;
}

}  // namespace cb::domain
