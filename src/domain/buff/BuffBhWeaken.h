#pragma once
// Weakens its holder's attacks: the damage formula reads the reduce percent (percent units) while
// the holder holds a buff of code "Weaken" with this behaviour; card texts show the weakened
// values through the creature's card attack multiplier. Nothing else happens: the row's timing
// spends its stacks (turns).

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhWeaken : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhWeaken() = default;

    float ReducePercent() const { return reducePercent_; }
    void SetReducePercent(float v) { reducePercent_ = v; }
    float WeakenReducePercent() const override { return reducePercent_; }

private:
    float reducePercent_ = 30;
};

}  // namespace cb::domain
