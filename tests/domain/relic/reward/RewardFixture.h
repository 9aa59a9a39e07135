#pragma once
// Small card sets for the reward tests: cards built from rows alone, and a deck definition over
// them with its routes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/card/Card.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"

namespace cb::domain::testing {

struct CardSpec {
    std::string Code;
    tables::CardCategory Category = tables::CardCategory::Normal;
    tables::CardRoute Route = tables::CardRoute::None;
    int32_t LimitCount = 0;
    int32_t BeginningCount = 0;
    bool Collectible = true;
    bool Theme = false;
};

inline std::shared_ptr<const Card> MakeCard(const CardSpec& spec) {
    tables::CardRow row;
    row.CardCode = spec.Code;
    row.CardCategory = spec.Category;
    row.Route = spec.Route;
    row.LimitCount = spec.LimitCount;
    row.BeginningCount = spec.BeginningCount;
    row.IsCollectible = spec.Collectible;
    row.IsTheme = spec.Theme;
    return std::make_shared<const Card>(row);
}

inline std::vector<std::shared_ptr<const Card>> MakeCards(const std::vector<CardSpec>& specs) {
    std::vector<std::shared_ptr<const Card>> cards;
    for (const auto& s : specs) cards.push_back(MakeCard(s));
    return cards;
}

// A deck definition over the cards with one route per route value that occurs, in order of
// first appearance.
inline DeckConfig MakeDeck(const std::vector<std::shared_ptr<const Card>>& cards) {
    std::vector<tables::CardRoute> order;
    std::map<tables::CardRoute, std::vector<std::shared_ptr<const Card>>> byRoute;
    for (const auto& c : cards) {
        const auto route = c->Row().Route;
        if (route == tables::CardRoute::None) continue;
        if (byRoute.find(route) == byRoute.end()) order.push_back(route);
        byRoute[route].push_back(c);
    }
    std::vector<DeckRoute> routes;
    for (auto r : order) routes.emplace_back(r, byRoute[r]);
    return DeckConfig(cards, {}, std::move(routes));
}

// The default odds of the game configuration.
inline CardOdds DefaultOdds(float rareBase = 0.22f, float heroBase = 0.08f) {
    return CardOdds(rareBase, heroBase, 0.6f, 0.4f, 0.03f, 0.35f, -0.15f, 9, 9, 2, 5.0f);
}

// n copies of the card, as run deck entries.
inline std::vector<std::shared_ptr<const Card>> Copies(const std::shared_ptr<const Card>& card, int n) {
    return std::vector<std::shared_ptr<const Card>>(static_cast<size_t>(n), card);
}

}  // namespace cb::domain::testing
