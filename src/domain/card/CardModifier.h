#pragma once
// A run-time modifier of one card, put on by one source (a relic, an effect) and taken off by
// it; a new modifier changes nothing. Cleared when the battle ends.

#include <cstdint>
#include <vector>

namespace cb::domain {

class BehaviorCondition;

struct CardModifier {
    // Extra repeats of each play.
    int32_t Continuous = 0;
    // Cost taken off (negative: added).
    int32_t Discount = 0;
    // Added to the card's damage multiplier (0.5 = +50 %).
    float DamageBonus = 0;
    // A multiplier bonus for hits whose conditions all hold (the source owns the conditions).
    float ConditionalMultiplier = 0;
    std::vector<const BehaviorCondition*> HitConditions;
};

}  // namespace cb::domain
