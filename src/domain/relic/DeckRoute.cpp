/*
 * Keeps the route and takes over the card list by move.
 */
#include "domain/relic/DeckRoute.h"

#include <utility>

namespace cb::domain {

DeckRoute::DeckRoute(cb::tables::CardRoute route, std::vector<std::shared_ptr<const Card>> cards)
    : route_(route), cards_(std::move(cards)) {}

}  // namespace cb::domain
