#pragma once
// The deck definition of every run of one table load: all cards a run may hold (split into
// the ordinary allowed cards and the special cards), the cards a run begins with (one entry
// per copy) and the card routes. Immutable after construction; shared read-only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/card/Card.h"
#include "domain/relic/DeckRoute.h"
#include "tables/SpecData.h"

namespace cb::domain {

class DeckConfig {
public:
    using CardList = std::vector<std::shared_ptr<const Card>>;

    // Null entries of cards are left out of the split, which keeps order. The route index is
    // filled route by route, card by card; a code listed under two routes maps to the later.
    DeckConfig(CardList cards, CardList beginningCards, std::vector<DeckRoute> routes);

    const CardList& Cards() const { return cards_; }
    const CardList& BeginningCards() const { return beginningCards_; }
    const CardList& AllowedCards() const { return allowedCards_; }
    const CardList& SpecialCards() const { return specialCards_; }
    const std::vector<DeckRoute>& Routes() const { return routes_; }

    // The route whose cards hold a card of the same code name (so a run copy maps to the route
    // of its table card), or null for no card or a routeless code.
    const DeckRoute* GetRouteOf(const Card* card) const;

private:
    CardList cards_;
    CardList beginningCards_;
    CardList allowedCards_;
    CardList specialCards_;
    std::vector<DeckRoute> routes_;
    // Code -> index into routes_.
    std::unordered_map<std::string, size_t, cb::tables::SpecKeyHash, cb::tables::SpecKeyEqual> routeByCode_;
};

}  // namespace cb::domain
