#pragma once
// The deck definition of every run of one table load: all cards a run may hold (split into
// the ordinary allowed cards and the special cards), the cards a run begins with (one entry
// per copy) and the card routes. Immutable after construction; shared read-only.

#include <functional>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/card/Card.h"
#include "domain/relic/DeckRoute.h"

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
    // FNV-1a over the code's bytes; transparent so views find string keys.
    struct CodeHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const {
            uint64_t h = 14695981039346656037ull;
            for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    // Code -> index into routes_.
    std::unordered_map<std::string, size_t, CodeHash, std::equal_to<>> routeByCode_;
    // The route index (or NoRoute) of each of the deck's own cards by address, sorted: an offer
    // asks for the routes of the deck's cards, which this answers without hashing their codes.
    static constexpr size_t NoRoute = static_cast<size_t>(-1);
    std::vector<std::pair<const Card*, size_t>> routeByCard_;
};

}  // namespace cb::domain
