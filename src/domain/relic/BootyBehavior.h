#pragma once
// Root of the room reward classes (classes named BootyBehavior... or BootyBh...); a reward row's behaviour cell is an array, of which the reward uses the first.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class BootyBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~BootyBehavior() override = default;

protected:
    BootyBehavior() = default;
};

}  // namespace cb::domain
