#pragma once
// The player-record side of an obtain list: each item applied to its record (a currency to the
// currency record, equipment, card copies, a buddy's fragments), then the stats hook. The
// player-record registry implements it.

#include <vector>

#include "text/tokens/ObtainableItem.h"

namespace cb::services {

class IObtainableApplier {
public:
    virtual ~IObtainableApplier() = default;
    virtual void AddObtainableItems(const std::vector<text::ObtainableItem>& items) = 0;
};

}  // namespace cb::services
