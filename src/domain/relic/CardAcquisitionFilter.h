#pragma once
// Which cards rewards and draws may hand out: a card marked as not collectible is never
// offered, rolled or drawn.

#include "domain/card/Card.h"

namespace cb::domain {

class CardAcquisitionFilter {
public:
    // True for an existing card marked as not collectible; false for no card.
    static bool IsExcluded(const Card* card) { return card != nullptr && !card->Row().IsCollectible; }
};

}  // namespace cb::domain
