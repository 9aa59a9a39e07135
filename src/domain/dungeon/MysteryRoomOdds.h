#pragma once
// One mystery room roll over an odds state: each outcome's chance grows by its base odds every
// time it fails to come up and falls back to the base when it does. Single precision throughout.

#include <vector>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MapRoomType.h"
#include "domain/dungeon/MysteryOddsState.h"

namespace cb::domain {

class MysteryRoomOdds {
public:
    // Throws std::invalid_argument naming "state" or "config" for a missing one.
    MysteryRoomOdds(MysteryOddsState* state, const MapGenerationConfig* config);

    void ResetToBase();
    // One roll (one draw unless the total share is 0); updates the state.
    MapRoomType Roll(DeterministicRandom& stream, const std::vector<MapRoomType>* blacklist);

    float BaseMonster() const { return baseMonster_; }
    float BaseElite() const { return baseElite_; }
    float BaseTreasure() const { return baseTreasure_; }
    float BaseShop() const { return baseShop_; }

private:
    void Update(MapRoomType result);

    MysteryOddsState* state_;
    float baseMonster_;
    float baseElite_;
    float baseTreasure_ = 0.0f;  // the configured treasure odds are not used
    float baseShop_;
};

}  // namespace cb::domain
