#pragma once
// A relic's conditional damage modifier: a plain object (no "$type"); the relic row's
// damage-modifier cell holds an array of them. Its conditions are behaviour objects with their
// own "$type".
//
// Fields, in field order: "conditions" (all must hold for the hit), "multiplier" (percent per
// step), "count" (the card count descriptor giving the steps; absent: 1), "unit" (count units
// per step) and "maxMultiplier" (cap on the total percent; 0 or less: none). For a hit of the
// player the entry gives 1 + min(multiplier x max(count / unit, 0), cap) percent, or exactly 1
// when a condition fails.

#include <cstdint>
#include <memory>
#include <vector>

#include "domain/card/BehaviorCondition.h"
#include "domain/card/CardBhCount.h"
#include "domain/relic/IRelicsDynamicBonus.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

struct DamageContext;

class RelicsBhDamageModifier final : public ::cb::tables::BehaviorObject, public IRelicsDynamicBonus {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhDamageModifier() = default;

    const std::vector<std::unique_ptr<BehaviorCondition>>& Conditions() const { return conditions_; }
    std::vector<std::unique_ptr<BehaviorCondition>>& MutableConditions() { return conditions_; }
    float Multiplier() const { return multiplier_; }
    void SetMultiplier(float v) { multiplier_ = v; }
    const CardBhCount* Count() const { return count_.get(); }
    void SetCount(std::unique_ptr<CardBhCount> v) { count_ = std::move(v); }
    int32_t Unit() const { return unit_; }
    void SetUnit(int32_t v) { unit_ = v; }
    float MaxMultiplier() const { return maxMultiplier_; }
    void SetMaxMultiplier(float v) { maxMultiplier_ = v; }

    // The factor for one hit: 1 when a condition fails, else 1 + bonus x 0.01. Allocates nothing.
    float GetMultiplier(const DamageContext& context) const;
    // The bonus percent for a count: multiplier x max(count / unit, 0) (unit above 1 divides,
    // cutting toward zero), capped by max when max > 0.
    static float ScaledBonus(float multiplier, int32_t count, int32_t unit, float max);

    // IRelicsDynamicBonus: dynamic when the count reads the battle state.
    bool IsDynamic() const override;
    int32_t CurrentSteps(const CountSources& battle) const override;
    float CurrentBonus(const CountSources& battle) const override;

private:
    int32_t Steps(const CountSources& battle) const;

    std::vector<std::unique_ptr<BehaviorCondition>> conditions_;
    float multiplier_ = 0;
    std::unique_ptr<CardBhCount> count_;
    int32_t unit_ = 1;
    float maxMultiplier_ = 0;
};

}  // namespace cb::domain
