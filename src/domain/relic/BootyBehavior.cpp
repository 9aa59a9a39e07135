#include "domain/relic/BootyBehavior.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& BootyBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"BootyBehavior", false};
    return root;
}

}  // namespace cb::domain
