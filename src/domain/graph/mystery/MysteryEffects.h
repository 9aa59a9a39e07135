#pragma once
// Effect nodes that change the player's HP and maximum HP, and the option that only talks or
// leaves. They reach the run through the battle context the walk hands them; without one they do
// nothing and still let the walk go on.

#include <cstdint>

#include "domain/graph/mystery/MRNode.h"

namespace cb::domain {

// An option with only a title and an animation (leaving, talking).
class MREffNoneNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
};

// Heals the player, then each ally buddy, by HealPercent of their maximum HP.
class MREffHealNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    float HealPercent = 10;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// Costs the player HpCostPercent of its current HP, through its own damage intake (shields and
// damage modifiers apply). Outside battle nothing may kill the player: the cost always leaves at
// least 1 HP, whatever the percentage and the modifiers.
class MREffHpCostNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    float HpCostPercent = 0;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
    // currentHp x percent / 100 in float, truncated toward zero (0 for a percent of 0 or less).
    static int32_t ComputeCost(int32_t currentHp, float percent);
};

// Changes the player's maximum HP by Amount percent (negative lowers it, never below 1), as a
// bonus of the HP stat under BonusKey that the run data totals for the run save. Current HP
// follows the stat (a rise adds as much, a fall caps it).
class MREffMaxHpNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr const char* BonusKey = "MysteryMaxHp";
    int32_t Amount = 0;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
    // The change of a maximum of maxHp for the percent: maxHp x percent / 100 in single
    // precision, rounded half to even, the new maximum at least 1.
    static int32_t ComputeDelta(int32_t maxHp, int32_t percent);
};

}  // namespace cb::domain
