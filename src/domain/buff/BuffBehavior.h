#pragma once
// Root of the buff effect classes (classes named BuffBh...); a buff row's behaviour cell holds one object.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class BuffBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~BuffBehavior() override = default;

protected:
    BuffBehavior() = default;
};

}  // namespace cb::domain
