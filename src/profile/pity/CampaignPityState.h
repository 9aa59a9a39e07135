#pragma once
// The card reward pity of a campaign run, kept in the player's dungeon progress record and read
// by the card reward offers: how many offers in a row had no rare (no hero) card, and the
// adjustments that those misses added to the rare (hero) chance.

#include <cstdint>

namespace cb::profile {

struct CampaignPityState {
    int32_t MissRareCount = 0;
    int32_t MissHeroCount = 0;
    float RareAdjust = 0.0f;
    float HeroAdjust = 0.0f;

    void Reset() { *this = CampaignPityState{}; }
    CampaignPityState Clone() const { return *this; }

    friend bool operator==(const CampaignPityState&, const CampaignPityState&) = default;
};

}  // namespace cb::profile
