#include "domain/creature/SpiritDestroyCondition.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& SpiritDestroyCondition::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"SpiritDestroyCondition", false};
    return root;
}

}  // namespace cb::domain
