/*
 * Feeds the registry in three steps: the roots, then the two plain classes, then each entry of one
 * list of concrete classes. That list can also be asked for on its own, so both uses name the same
 * classes. A refusal does not stop the run; it only turns the final result false.
 */
#include "domain/card/CardBehaviorRegistration.h"

#include "domain/card/BehaviorCondition.h"
#include "domain/card/BehaviorConditions.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/CardBhAddMana.h"
#include "domain/card/CardBhApplyDamage.h"
#include "domain/card/CardBhBuff.h"
#include "domain/card/CardBhCount.h"
#include "domain/card/CardBhDiscardHand.h"
#include "domain/card/CardBhShield.h"
#include "domain/card/CardBhDraw.h"
#include "domain/card/CardCharge.h"
#include "domain/card/CardKeyword.h"
#include "domain/card/CardKeywords.h"
#include "domain/card/CardUseCondition.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterCardBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(CardBehavior::StaticRoot());
    // The call stands left of && so that it runs even when ok is already false; with ok first, one
    // refusal would skip each later registration. Once false, ok stays false whatever the later
    // calls return.
    ok = registry.RegisterRoot(BehaviorCondition::StaticRoot()) && ok;
    ok = registry.RegisterRoot(CardKeyword::StaticRoot()) && ok;
    ok = registry.RegisterRoot(CardUseCondition::StaticRoot()) && ok;
    ok = registry.RegisterPlain(CardCharge::StaticClass()) && ok;
    ok = registry.RegisterPlain(CardBhCount::StaticClass()) && ok;
    for (const auto* info : CardBehaviorClasses()) ok = registry.Register(*info) && ok;
    return ok;
}

// A concrete class left out of this list is passed by in RegisterCardBehaviors. The entries point
// at the objects the StaticClass calls refer to, so the caller must not delete them.
std::vector<const ::cb::tables::BehaviorClassInfo*> CardBehaviorClasses() {
    return {
        // card behaviours
        &CardBhApplyDamage::StaticClass(), &CardBhShield::StaticClass(), &CardBhBuff::StaticClass(),
        &CardBhDraw::StaticClass(), &CardBgDraw::StaticClass(), &CardBhAddMana::StaticClass(),
        &CardBhDiscardHand::StaticClass(),
        // gates
        &BhCdCardIsCode::StaticClass(), &BhCdCardType::StaticClass(), &BhCdCardHandOnTurn::StaticClass(),
        &BhCdTargetHasBuff::StaticClass(), &BhCdTargetBuffStackTotal::StaticClass(), &BhCdTargetHasShield::StaticClass(),
        // keywords, in the order of the keyword list
        &CKeyDispose::StaticClass(), &CKeyExtinction::StaticClass(), &CKeyPreservation::StaticClass(),
        &CKeyRestrict::StaticClass(), &CKeyRoyalPalanquin::StaticClass(), &CKeySplit::StaticClass(),
        &CKeyUnavailable::StaticClass(), &CKeyVanguard::StaticClass(), &CKeyVolatile::StaticClass(),
    };
}

}  // namespace cb::domain
