#include "domain/creature/CreatureAnimationMap.h"

namespace cb::domain {

const std::shared_ptr<const CreatureAnimationMap>& CreatureAnimationMap::Default() {
    static const std::shared_ptr<const CreatureAnimationMap> map = std::make_shared<const CreatureAnimationMap>();
    return map;
}

}  // namespace cb::domain
