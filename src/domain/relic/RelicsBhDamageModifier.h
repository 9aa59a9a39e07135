#pragma once
// A relic's conditional damage modifier: a plain object (no "$type"); the relic row's
// damage-modifier cell holds an array of them. Its conditions are behaviour objects with their
// own "$type".
//
// Fields only, in field order: "conditions" (all must hold for the hit), "multiplier" (percent
// per step), "unit" (count units per step, 1) and "maxMultiplier" (cap on the total percent; 0 or
// less: none). The step count ("count", a card count descriptor) and the multiplier rule come
// with the relic rules.

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/card/BehaviorCondition.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class RelicsBhDamageModifier final : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhDamageModifier() = default;

    const std::vector<std::unique_ptr<BehaviorCondition>>& Conditions() const { return conditions_; }
    std::vector<std::unique_ptr<BehaviorCondition>>& MutableConditions() { return conditions_; }
    float Multiplier() const { return multiplier_; }
    void SetMultiplier(float v) { multiplier_ = v; }
    int32_t Unit() const { return unit_; }
    void SetUnit(int32_t v) { unit_ = v; }
    float MaxMultiplier() const { return maxMultiplier_; }
    void SetMaxMultiplier(float v) { maxMultiplier_ = v; }

private:
    std::vector<std::unique_ptr<BehaviorCondition>> conditions_;
    float multiplier_ = 0;
    int32_t unit_ = 1;
    float maxMultiplier_ = 0;
};

}  // namespace cb::domain
