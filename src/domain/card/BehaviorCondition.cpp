/*
 * One function-local record, built on first use, so callers share the same address.
 */
#include "domain/card/BehaviorCondition.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& BehaviorCondition::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"BehaviorCondition", false};
    return root;
}

}  // namespace cb::domain
