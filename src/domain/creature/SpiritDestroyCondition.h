#pragma once
// Root of the end conditions of summoned spirits (classes named SpiritDc...); a spirit row holds an array of them.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class SpiritDestroyCondition : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~SpiritDestroyCondition() override = default;

protected:
    SpiritDestroyCondition() = default;
};

}  // namespace cb::domain
