#pragma once
// Root of the card keywords (classes named CKey...); a card ability's keyword cell is an array of them, and the run save keeps a card's added keywords the same way.
// Read from behaviour JSON by "$type" (see tables/behavior/BehaviorJsonContract.h); each
// concrete class has a parameterless constructor and registers its field table in this
// directory's registration function.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class CardKeyword : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~CardKeyword() override = default;

protected:
    CardKeyword() = default;
};

}  // namespace cb::domain
