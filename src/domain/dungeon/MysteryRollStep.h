#pragma once
// Rolls every mystery room of a generated map once (rooms in row, then column order) from the
// "mystery_roll" stream and stores the outcome as the node's resolved type. A first-campaign
// generation starts from the base odds; in chapter 0 its first three rolls are scripted.

#include <cstdint>

#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapGenerationConfig.h"
#include "domain/dungeon/MysteryOddsState.h"

namespace cb::domain {

class MysteryRollStep {
public:
    MysteryRollStep(const MapGenerationConfig& config, int32_t chapter, StreamRoot root,
                    MysteryOddsState& state, bool firstCampaign)
        : config_(config), chapter_(chapter), random_(root.CreateStream("mystery_roll")), state_(state),
          firstCampaign_(firstCampaign) {}

    void Execute(DungeonMap* map);

private:
    const MapGenerationConfig& config_;
    int32_t chapter_;
    DeterministicRandom random_;
    MysteryOddsState& state_;
    bool firstCampaign_;
};

}  // namespace cb::domain
