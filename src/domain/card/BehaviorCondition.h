#pragma once
// Root of the gates of card behaviours and of relic damage modifiers (classes named BhCd...), held in list fields of other behaviour objects.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class BehaviorCondition : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~BehaviorCondition() override = default;

protected:
    BehaviorCondition() = default;
};

}  // namespace cb::domain
