#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& RelicsBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"RelicsBehavior", false};
    return root;
}

}  // namespace cb::domain
