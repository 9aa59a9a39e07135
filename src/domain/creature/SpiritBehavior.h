#pragma once
// Root of the actions of summoned spirits (classes named SpiritBh...); a spirit row holds an array of them.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class SpiritBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~SpiritBehavior() override = default;

protected:
    SpiritBehavior() = default;
};

}  // namespace cb::domain
