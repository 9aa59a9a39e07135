#pragma once
// What one play of a card would do, for the auto-play planner: the execute behaviours add up
// their parts (numbers add; the first damage behaviour gives the hit value, the first buff
// behaviour the buff).

#include <cstdint>
#include <string>

namespace cb::domain {

struct CardEffectEstimate {
    float RawDamagePerHit = 0;
    int32_t HitCount = 0;
    int32_t ShieldGain = 0;
    int32_t ManaGain = 0;
    std::string BuffCode;
    int32_t BuffStacks = 0;
    bool BuffTargetsEnemy = false;
    int32_t HealAmount = 0;
    int32_t SelfDamage = 0;
    int32_t DrawCount = 0;
    std::string DispelBuffCode;
    // Some part was read off the battle's state (a count of anything but a fixed number): the
    // estimate holds for now only. A behaviour that adds a figure it reads of the battle says so.
    bool ReadsBattle = false;

    // Every field back to its default; the codes keep their storage for the next estimate.
    void Clear() {
        RawDamagePerHit = 0;
        HitCount = 0;
        ShieldGain = 0;
        ManaGain = 0;
        BuffCode.clear();
        BuffStacks = 0;
        BuffTargetsEnemy = false;
        HealAmount = 0;
        SelfDamage = 0;
        DrawCount = 0;
        DispelBuffCode.clear();
        ReadsBattle = false;
    }
};

}  // namespace cb::domain
