#pragma once
// Which route of the deck definition a run deck follows: the route holding the most of its
// cards, once the deck holds enough cards to tell, and only when no other route ties with it.

#include <memory>
#include <optional>
#include <vector>

#include "domain/card/Card.h"
#include "domain/relic/DeckConfig.h"

namespace cb::domain {

class DeckRouteResolver {
public:
    // A run deck shorter than this follows no route yet.
    static constexpr int DetectionThreshold = 7;

    // deck and userCards (the run deck) may be null; both are only read while the resolver lives.
    DeckRouteResolver(const DeckConfig* deck, const std::vector<std::shared_ptr<const Card>>* userCards)
        : deck_(deck), userCards_(userCards) {}

    // The active route, or null: no deck or run deck, a deck without routes, a run deck under
    // the threshold, no card of any route, or two routes tied for the most cards.
    const DeckRoute* DetectActiveRoute() const;

    // Whether a non-null entry of the list has the card's code name.
    static bool ContainsByCodeName(const std::vector<std::shared_ptr<const Card>>* list, const Card* card);

private:
    const DeckConfig* deck_;
    const std::vector<std::shared_ptr<const Card>>* userCards_;
};

}  // namespace cb::domain
