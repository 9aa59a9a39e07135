#pragma once
// Root of the card effect classes (classes named CardBh..., and CardBgDraw); a card ability's behaviour cells are arrays of them.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class CardBehavior : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~CardBehavior() override = default;

protected:
    CardBehavior() = default;
};

}  // namespace cb::domain
