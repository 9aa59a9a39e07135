#include "domain/relic/DeckRouteResolver.h"

namespace cb::domain {

bool DeckRouteResolver::ContainsByCodeName(const std::vector<std::shared_ptr<const Card>>* list, const Card* card) {
    if (list == nullptr || card == nullptr) return false;
    for (const auto& entry : *list) {
        if (entry && entry->CodeName() == card->CodeName()) return true;
    }
    return false;
}

const DeckRoute* DeckRouteResolver::DetectActiveRoute() const {
    if (deck_ == nullptr || userCards_ == nullptr) return nullptr;
    const auto& routes = deck_->Routes();
    if (routes.empty() || userCards_->size() < static_cast<size_t>(DetectionThreshold)) return nullptr;
    std::vector<int> counts(routes.size(), 0);
    for (const auto& entry : *userCards_) {
        if (!entry) continue;
        for (size_t r = 0; r < routes.size(); ++r) {
            if (ContainsByCodeName(&routes[r].Cards(), entry.get())) {
                ++counts[r];
                break;
            }
        }
    }
    int best = 0;
    int ties = 0;
    const DeckRoute* bestRoute = nullptr;
    for (size_t r = 0; r < routes.size(); ++r) {
        if (counts[r] > best) {
            best = counts[r];
            bestRoute = &routes[r];
            ties = 1;
        } else if (counts[r] == best && best > 0) {
            ++ties;
        }
    }
    return best > 0 && ties < 2 ? bestRoute : nullptr;
}

}  // namespace cb::domain
