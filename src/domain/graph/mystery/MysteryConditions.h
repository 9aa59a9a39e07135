#pragma once
// Condition nodes: gates on a choice's options, read while the options are resolved.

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
    bool Evaluate() const override;
    static float PlayerHpPercent();
};

// The run's count of the currency "Gold", compared with Threshold; 0 without a bound context or
// run data.
class MRIfGoldNode final : public MRConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    CompareOp Compare = CompareOp::GreaterEqual;
    int32_t Threshold = 100;
    bool Evaluate() const override;
    static int64_t RunGold();
};

}  // namespace cb::domain
