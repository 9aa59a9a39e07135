#include "domain/creature/CreatureAnimationMap.h"

namespace cb::domain {

const std::shared_ptr<const CreatureAnimationMap>& CreatureAnimationMap::Default() {
    // Every creature copies the default as it is made and drops it as it goes. A counted pointer
    // would make that one count, shared by every thread that plays battles, and each copy a write
    // to it; the map is never let go, so it is handed out owning nothing and copies count nothing.
    static const std::shared_ptr<const CreatureAnimationMap> map(std::shared_ptr<const CreatureAnimationMap>(), new CreatureAnimationMap());
    return map;
}

}  // namespace cb::domain
