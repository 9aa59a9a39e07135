/*
 * Provides the one root record for card use conditions, built on first call.
 */
#include "domain/card/CardUseCondition.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& CardUseCondition::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"CardUseCondition", false};
    return root;
}

}  // namespace cb::domain
