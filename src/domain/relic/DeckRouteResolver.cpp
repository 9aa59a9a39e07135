/*
 * Finds the route a run deck follows by giving each card to at most one route and then looking for
 * a single highest count. Cards are matched by code name, so a run copy counts like its table
 * card.
 */
#include "domain/relic/DeckRouteResolver.h"

#include <array>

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
    // The threshold compares the list's size, so null entries count towards the seven here
    // although the loop below skips them.
    if (routes.empty() || userCards_->size() < static_cast<size_t>(DetectionThreshold)) return nullptr;
    // A deck has a few routes: their counts stay on the stack unless there are more.
    constexpr size_t kInline = 8;
    std::array<int, kInline> inlineCounts{};
    std::vector<int> heapCounts;
    if (routes.size() > kInline) heapCounts.assign(routes.size(), 0);
    int* counts = routes.size() > kInline ? heapCounts.data() : inlineCounts.data();
    // Copies of a card mostly sit together in a run deck: a run of one code is looked up once.
    const Card* previous = nullptr;
    // An index equal to routes.size() means that the card belongs to no route.
    size_t previousRoute = routes.size();
    for (const auto& entry : *userCards_) {
        if (!entry) continue;
        if (previous == nullptr || entry->CodeName() != previous->CodeName()) {
            previous = entry.get();
            previousRoute = routes.size();
            for (size_t r = 0; r < routes.size(); ++r) {
                if (ContainsByCodeName(&routes[r].Cards(), previous)) {
                    previousRoute = r;
                    // The first route that holds the code gets the card, so one card never raises
                    // two counts.
                    break;
                }
            }
        }
        if (previousRoute < routes.size()) ++counts[previousRoute];
    }
    int best = 0;
    int ties = 0;
    const DeckRoute* bestRoute = nullptr;
    for (size_t r = 0; r < routes.size(); ++r) {
        if (counts[r] > best) {
            best = counts[r];
            bestRoute = &routes[r];
            // A new best starts the tie count again: counts 3, 3, 4 give the third route, while 3,
            // 4, 4 end with two ties and give null.
            ties = 1;
        } else if (counts[r] == best && best > 0) {
            ++ties;
        }
    }
    return best > 0 && ties < 2 ? bestRoute : nullptr;
}

}  // namespace cb::domain
