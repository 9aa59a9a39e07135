#pragma once
// Root of the relic effect classes (classes named RelicsBh...); each of a relic row's trigger cells is an array of them.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class RelicsBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~RelicsBehavior() override = default;

protected:
    RelicsBehavior() = default;
};

}  // namespace cb::domain
