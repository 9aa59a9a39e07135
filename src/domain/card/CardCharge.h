#pragma once
// A special card's charge definition: one plain object (no "$type") in the card row's charge
// cell, read when the cell is not empty.
//
// Its persistent fields (the charging trigger, its parameter and the required count) belong to
// the card rules and are added to the field table with them; until then the object carries no
// fields, reads any object and writes {}.

#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class CardCharge final : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    CardCharge() = default;
};

}  // namespace cb::domain
