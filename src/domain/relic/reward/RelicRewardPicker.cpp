/*
 * Draws relics without replacement from a filtered copy of the pool. Pick drops null and owned
 * entries and finds the active route once, so that route holds for the whole call. Each pass then
 * lets DrawIndex choose a position among the relics left, first by bucket and then evenly within
 * it, and erases that position. Pool order and the order of the random calls both shape the
 * result: changing either gives other relics for the same stream state.
 */
#include "domain/relic/reward/RelicRewardPicker.h"

#include <algorithm>
#include <array>

#include "domain/relic/DeckRouteResolver.h"

namespace cb::domain {

namespace {

using tables::CardRoute;
using Bucket = RelicRewardPicker::Bucket;

// The three cases don't overlap, so a relic falls in exactly one bucket. With no active route,
// Active matches nothing and every routed relic counts as Other.
bool Matches(const Relics& relic, Bucket bucket, CardRoute active) {
    switch (bucket) {
        case Bucket::Active: return relic.Route() != CardRoute::None && relic.Route() == active;
        case Bucket::Common: return relic.Route() == CardRoute::None;
        case Bucket::Other: return relic.Route() != CardRoute::None && relic.Route() != active;
    }
    return false;
}

// matching is the caller's list, emptied here: a draw reads it only before the next one.
size_t DrawIndex(const std::vector<RelicPtr>& candidates, CardRoute active, DungeonRandom& random, std::vector<size_t>& matching) {
    constexpr auto kind = DungeonSeedType::RelicPool;
    const int32_t roll = random.Range(kind, 0, 100);
    std::array<Bucket, 3> order{};
    size_t buckets = 0;
    // With an active route, rolls 0 to 74 try Active first, 75 to 94 Common and 95 to 99 Other;
    // the rest of each row is the fallback order. A roll of 80 with no Common relic left goes on
    // to Active.
    if (active != CardRoute::None) {
        buckets = 3;
        if (roll < RelicRewardPicker::WeightPrimaryMax) order = {Bucket::Active, Bucket::Common, Bucket::Other};
        else if (roll < RelicRewardPicker::WeightSecondaryMax) order = {Bucket::Common, Bucket::Active, Bucket::Other};
        else order = {Bucket::Other, Bucket::Active, Bucket::Common};
    } else {
        // Only two slots of order are filled here; the third still holds the zero value, Active,
        // and this count keeps the loop from reading it.
        buckets = 2;
        if (roll < RelicRewardPicker::WeightPrimaryMax) order = {Bucket::Common, Bucket::Other};
        else order = {Bucket::Other, Bucket::Common};
    }
    for (size_t b = 0; b < buckets; ++b) {
        // Refilled for each bucket, since indices from an earlier draw no longer fit once Pick has
        // erased a candidate.
        matching.clear();
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (Matches(*candidates[i], order[b], active)) matching.push_back(i);
        }
        if (!matching.empty()) {
            return matching[static_cast<size_t>(random.Range(kind, 0, static_cast<int32_t>(matching.size())))];
        }
    }
    return static_cast<size_t>(random.Range(kind, 0, static_cast<int32_t>(candidates.size())));
}

}  // namespace

std::vector<RelicPtr> RelicRewardPicker::Pick(const std::vector<RelicPtr>* pool, const std::vector<RelicPtr>* owned,
                                              const DeckConfig* deck,
                                              const std::vector<std::shared_ptr<const Card>>* userCards, int32_t count,
                                              DungeonRandom* random) {
    std::vector<RelicPtr> picked;
    if (count < 1 || random == nullptr || pool == nullptr) return picked;
    std::vector<RelicPtr> candidates;
    candidates.reserve(pool->size());
    for (const auto& relic : *pool) {
        if (!relic) continue;
        const bool isOwned = owned != nullptr && std::any_of(owned->begin(), owned->end(), [&](const RelicPtr& o) {
                                 return o && o->CodeName() == relic->CodeName();
                             });
        if (!isOwned) candidates.push_back(relic);
    }
    CardRoute active = CardRoute::None;
    if (deck != nullptr && userCards != nullptr) {
        if (const DeckRoute* route = DeckRouteResolver(deck, userCards).DetectActiveRoute()) active = route->Route();
    }
    std::vector<size_t> matching;
    matching.reserve(candidates.size());
    // The smaller of the two sizes, so a count far above the pool size reserves no more than can
    // be picked.
    picked.reserve(static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(candidates.size()))));
    while (static_cast<int32_t>(picked.size()) < count && !candidates.empty()) {
        const size_t at = DrawIndex(candidates, active, *random, matching);
        picked.push_back(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return picked;
}

}  // namespace cb::domain
