/*
 * Builds two route lookups once, in the constructor, and answers GetRouteOf from them. The code
 * map is filled first, because the address table takes its route indexes from it.
 */
#include "domain/relic/DeckConfig.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace cb::domain {

DeckConfig::DeckConfig(CardList cards, CardList beginningCards, std::vector<DeckRoute> routes)
    : cards_(std::move(cards)), beginningCards_(std::move(beginningCards)), routes_(std::move(routes)) {
    for (const auto& card : cards_) {
        if (!card) continue;
        (card->IsSpecial() ? specialCards_ : allowedCards_).push_back(card);
    }
    for (size_t i = 0; i < routes_.size(); ++i) {
        for (const auto& card : routes_[i].Cards()) {
            if (card) routeByCode_.insert_or_assign(card->CodeName(), i);
        }
    }
    // The raw addresses stay valid because cards_ shares ownership of the cards and does not
    // change after construction.
    routeByCard_.reserve(cards_.size());
    for (const auto& card : cards_) {
        if (!card) continue;
        const auto it = routeByCode_.find(std::string_view(card->CodeName()));
        routeByCard_.emplace_back(card.get(), it == routeByCode_.end() ? NoRoute : it->second);
    }
    // A card listed twice holds one route either way; the first entry is the one found.
    std::stable_sort(routeByCard_.begin(), routeByCard_.end(),
                     [](const auto& a, const auto& b) { return std::less<const Card*>()(a.first, b.first); });
}

const DeckRoute* DeckConfig::GetRouteOf(const Card* card) const {
    if (card == nullptr) return nullptr;
    const auto own = std::lower_bound(routeByCard_.begin(), routeByCard_.end(), card, [](const auto& entry, const Card* c) {
        return std::less<const Card*>()(entry.first, c);
    });
    // An own card with NoRoute is a final answer: its code was already looked up during
    // construction.
    if (own != routeByCard_.end() && own->first == card) return own->second == NoRoute ? nullptr : &routes_[own->second];
    // Cards that are not the deck's own objects, such as run copies, are found by code name
    // instead. The returned pointer aims into routes_, so it lives no longer than this object.
    const auto it = routeByCode_.find(std::string_view(card->CodeName()));
    return it == routeByCode_.end() ? nullptr : &routes_[it->second];
}

}  // namespace cb::domain
