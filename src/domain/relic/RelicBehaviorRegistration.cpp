/*
 * Fills a behaviour registry with what the relic classes need to be read from table cells.
 * RegisterRelicBehaviors enters the two roots first, then the one plain class, then every entry of
 * the list that RelicBehaviorClasses returns. It keeps going after a refusal and folds the results
 * into one flag. A new relic behaviour class needs its header included above and an entry in the
 * list; without the entry, this registration does not know it.
 */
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
#include "domain/relic/RelicsBhCardUseDamage.h"
#include "domain/relic/RelicsBhCardUseDraw.h"
#include "domain/relic/RelicsBhCardUseHeal.h"
#include "domain/relic/RelicsBhCardUseMana.h"
#include "domain/relic/RelicsBhCardUseShield.h"
#include "domain/relic/RelicsBhCardUseDiscard.h"
#include "domain/relic/RelicsBhCardUseCountDraw.h"
#include "domain/relic/RelicsBhCardUseContinuous.h"
#include "domain/relic/RelicsBhAssistCardUseHeal.h"
#include "domain/relic/RelicsBhMana.h"
#include "domain/relic/RelicsBhHands.h"
#include "domain/relic/RelicsBhNextTurnMana.h"
#include "domain/relic/RelicsBhNextTurnDraw.h"
#include "domain/relic/RelicsBhDraw.h"
#include "domain/relic/RelicsBhEnemyBuffMana.h"
#include "domain/relic/RelicsBhEnemyBuffCountMana.h"
#include "domain/relic/RelicsBhRandomCostReduce.h"
#include "domain/relic/RelicsBhCardSurcharge.h"
#include "domain/relic/RelicsBhInsertRandomCard.h"
#include "domain/relic/RelicsBhHeal.h"
#include "domain/relic/RelicsBhShield.h"
#include "domain/relic/RelicsBhCleanseShield.h"
#include "domain/relic/RelicsBhTurnDamageHeal.h"
#include "domain/relic/RelicsBhHealAmplify.h"
#include "domain/relic/RelicsBhShieldGainAmplify.h"
#include "domain/relic/RelicsBhHpDecrease.h"
#include "domain/relic/RelicsBhStatBonus.h"
#include "domain/relic/RelicsBhHpMax.h"
#include "domain/relic/RelicsBhHpMaxDecrease.h"
#include "domain/relic/RelicsBhRevealMystery.h"
#include "domain/relic/RelicsBhSetMysteryRoom.h"
#include "domain/relic/RelicsBhSummonSpirit.h"
#include "domain/relic/RelicsBhBootyCardEnhance.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

// The table is a function-local static, so the StaticClass calls run on the first use and not
// during static initialisation. The span points into that table and stays valid for the rest of
// the program, so callers may keep it.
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
        &RelicsBhCardUseDamage::StaticClass(),
        &RelicsBhCardUseDraw::StaticClass(),
        &RelicsBhCardUseHeal::StaticClass(),
        &RelicsBhCardUseMana::StaticClass(),
        &RelicsBhCardUseShield::StaticClass(),
        &RelicsBhCardUseDiscard::StaticClass(),
        &RelicsBhCardUseCountDraw::StaticClass(),
        &RelicsBhCardUseContinuous::StaticClass(),
        &RelicsBhAssistCardUseHeal::StaticClass(),
        &RelicsBhMana::StaticClass(),
        &RelicsBhHands::StaticClass(),
        &RelicsBhNextTurnMana::StaticClass(),
        &RelicsBhNextTurnDraw::StaticClass(),
        &RelicsBhDraw::StaticClass(),
        &RelicsBhEnemyBuffMana::StaticClass(),
        &RelicsBhEnemyBuffCountMana::StaticClass(),
        &RelicsBhRandomCostReduce::StaticClass(),
        &RelicsBhCardSurcharge::StaticClass(),
        &RelicsBhInsertRandomCard::StaticClass(),
        &RelicsBhHeal::StaticClass(),
        &RelicsBhShield::StaticClass(),
        &RelicsBhCleanseShield::StaticClass(),
        &RelicsBhTurnDamageHeal::StaticClass(),
        &RelicsBhHealAmplify::StaticClass(),
        &RelicsBhShieldGainAmplify::StaticClass(),
        &RelicsBhHpDecrease::StaticClass(),
        &RelicsBhStatBonus::StaticClass(),
        &RelicsBhHpMax::StaticClass(),
        &RelicsBhHpMaxDecrease::StaticClass(),
        &RelicsBhRevealMystery::StaticClass(),
        &RelicsBhSetMysteryRoom::StaticClass(),
        &RelicsBhSummonSpirit::StaticClass(),
        &RelicsBhBootyCardEnhance::StaticClass(),
    };
    return classes;
}

// The registry is passed in, so the same set can be put into the shared registry or into a
// separate one. False means that at least one call was refused, without telling which; entries
// accepted before or after it are not taken back.
bool RegisterRelicBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(RelicsBehavior::StaticRoot());
    // Only the root of the room rewards is entered here, none of their concrete classes.
    // Booty::CheckRows returns 0 for as long as the registry has no such class.
    ok = registry.RegisterRoot(BootyBehavior::StaticRoot()) && ok;
    // This class goes through RegisterPlain and is not in the list, so code that walks
    // RelicBehaviorClasses does not meet it.
    ok = registry.RegisterPlain(RelicsBhDamageModifier::StaticClass()) && ok;
    // The call stands to the left of "&& ok" on purpose: written the other way round, the first
    // refusal would short-circuit and leave all later classes unregistered.
    for (const auto* info : RelicBehaviorClasses()) ok = registry.Register(*info) && ok;
    return ok;
}

}  // namespace cb::domain
