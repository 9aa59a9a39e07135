#pragma once
// Root of the conditions for playing a card (classes named CUCon...); a card ability's use-condition cell is an array of them.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class CardUseCondition : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~CardUseCondition() override = default;

protected:
    CardUseCondition() = default;
};

}  // namespace cb::domain
