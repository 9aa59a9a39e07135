/*
 * Holds the single root record, built on first call, for spirit actions.
 */
#include "domain/creature/SpiritBehavior.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& SpiritBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"SpiritBehavior", false};
    return root;
}

}  // namespace cb::domain
