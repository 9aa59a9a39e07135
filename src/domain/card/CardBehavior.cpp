#include "domain/card/CardBehavior.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& CardBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"CardBehavior", false};
    return root;
}

}  // namespace cb::domain
