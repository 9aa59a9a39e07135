#pragma once
// The six condition routers. Each compares one value of the battle with its threshold by its
// operator (CompareOpHelper); port 0 when that holds.

#include <cstdint>
#include <string>

#include "domain/graph/enemy/ConditionNode.h"

namespace cb::domain {

// The number of living enemies in the room (less the acting one with ExcludeSelf).
class IfAllyAliveNode : public ConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    CompareOp Compare = CompareOp::GreaterEqual;
    int32_t Threshold = 2;
    bool ExcludeSelf = false;
    bool Evaluate(Creature* enemy, IBattleContext* context) const override;
};

// The acting enemy's HP percentage.
class IfHpPercentNode : public ConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    CompareOp Compare = CompareOp::LessEqual;
    float Threshold = 50;
    bool Evaluate(Creature* enemy, IBattleContext* context) const override;
};

// The player's stacks of Buff.
class IfPlayerHasBuffNode : public ConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string Buff;
    CompareOp Compare = CompareOp::GreaterEqual;
    int32_t Count = 1;
    bool Evaluate(Creature* enemy, IBattleContext* context) const override;
};

// The player's HP percentage.
class IfPlayerHpPercentNode : public ConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    CompareOp Compare = CompareOp::LessEqual;
    float Threshold = 50;
    bool Evaluate(Creature* enemy, IBattleContext* context) const override;
};

// The acting enemy's stacks of Buff.
class IfSelfHasBuffNode : public ConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string Buff;
    CompareOp Compare = CompareOp::GreaterEqual;
    int32_t Count = 1;
    bool Evaluate(Creature* enemy, IBattleContext* context) const override;
};

// The battle's turn number (1 in the first turn).
class IfTurnCountNode : public ConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    CompareOp Compare = CompareOp::GreaterEqual;
    int32_t Threshold = 3;
    bool Evaluate(Creature* enemy, IBattleContext* context) const override;
};

}  // namespace cb::domain
