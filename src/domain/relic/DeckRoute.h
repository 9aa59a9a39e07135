#pragma once
// One route ("theme") of the deck definition: the route and its cards in table order.

#include <memory>
#include <vector>

#include "domain/card/Card.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class DeckRoute {
public:
    DeckRoute(cb::tables::CardRoute route, std::vector<std::shared_ptr<const Card>> cards);

    cb::tables::CardRoute Route() const { return route_; }
    const std::vector<std::shared_ptr<const Card>>& Cards() const { return cards_; }

private:
    cb::tables::CardRoute route_;
    std::vector<std::shared_ptr<const Card>> cards_;
};

}  // namespace cb::domain
