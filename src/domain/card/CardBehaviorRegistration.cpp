#include "domain/card/CardBehaviorRegistration.h"

#include "domain/card/BehaviorCondition.h"
#include "domain/card/CardBehavior.h"
#include "domain/card/CardCharge.h"
#include "domain/card/CardKeyword.h"
#include "domain/card/CardUseCondition.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

bool RegisterCardBehaviors(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(CardBehavior::StaticRoot());
    ok = registry.RegisterRoot(BehaviorCondition::StaticRoot()) && ok;
    ok = registry.RegisterRoot(CardKeyword::StaticRoot()) && ok;
    ok = registry.RegisterRoot(CardUseCondition::StaticRoot()) && ok;
    ok = registry.RegisterPlain(CardCharge::StaticClass()) && ok;
    // The concrete card behaviour, condition, keyword and use-condition classes register here.
    return ok;
}

}  // namespace cb::domain
