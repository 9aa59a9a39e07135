#pragma once
// The relics a run offers (the relic room reward, the in-run shop's relic stock, the mystery
// room relic effect): never one the run owns, leaning towards the route the run deck follows.
// Each relic costs two draws on the run's relic stream: the bucket roll, then the choice.

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/dungeon/DungeonRandom.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/Relics.h"

namespace cb::domain {

using RelicPtr = std::shared_ptr<const Relics>;

class RelicRewardPicker {
public:
    static constexpr int32_t WeightPrimaryMax = 75;
    static constexpr int32_t WeightSecondaryMax = 95;
    enum class Bucket : int32_t { Active = 0, Common = 1, Other = 2 };

    // Up to count relics of pool, in draw order, none of them owned (by code name). Empty for a
    // count below 1 or without a pool or stream. deck and userCards (the run deck) give the
    // active route; without either there is none.
    static std::vector<RelicPtr> Pick(const std::vector<RelicPtr>* pool, const std::vector<RelicPtr>* owned,
                                      const DeckConfig* deck, const std::vector<std::shared_ptr<const Card>>* userCards,
                                      int32_t count, DungeonRandom* random);
};

}  // namespace cb::domain
