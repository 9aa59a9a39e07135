#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& BuffBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"BuffBehavior", true};
    return root;
}

}  // namespace cb::domain
