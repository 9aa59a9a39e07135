#pragma once
// Condition nodes: gates on a choice's options, read while the options are resolved.

#include <string>

#include "domain/graph/enemy/ConditionNode.h"
#include "domain/graph/mystery/MRNode.h"

namespace cb::domain {

// The player's current HP as a percentage of its maximum, compared with Threshold; 100 when no
// battle context is bound or there is no player.
class MRIfHpPercentNode final : public MRConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    CompareOp Compare = CompareOp::LessEqual;
    float Threshold = 50;
    bool Evaluate(IBattleContext* context) const override;
    static float PlayerHpPercent(const BattleSidesFacet* context);
};

// The run's count of the currency "Gold", compared with Threshold; 0 without a bound context or
// run data.
class MRIfGoldNode final : public MRConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    CompareOp Compare = CompareOp::GreaterEqual;
    int32_t Threshold = 100;
    bool Evaluate(IBattleContext* context) const override;
    static int64_t RunGold(const BattleRunDataFacet* context);
};

// Whether the run holds the relic of code RelicCode (ShouldHave) or not (ShouldHave cleared);
// false for an empty code or without a bound context or run data, whichever ShouldHave says.
class MRIfHasRelicNode final : public MRConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string RelicCode;
    bool ShouldHave = true;
    bool Evaluate(IBattleContext* context) const override;
};

// The same over the run deck's cards and CardCode.
class MRIfHasCardNode final : public MRConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string CardCode;
    bool ShouldHave = true;
    bool Evaluate(IBattleContext* context) const override;
};

}  // namespace cb::domain
