#include "domain/relic/DeckConfig.h"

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
}

const DeckRoute* DeckConfig::GetRouteOf(const Card* card) const {
    if (card == nullptr) return nullptr;
    const auto it = routeByCode_.find(std::string_view(card->CodeName()));
    return it == routeByCode_.end() ? nullptr : &routes_[it->second];
}

}  // namespace cb::domain
