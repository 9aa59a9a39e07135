#pragma once
// The condition routers: port 0 when the condition holds, port 1 when it does not. A condition
// whose inputs are missing (no battle, no enemy, no player, no buff code) does not hold.

#include <cstdint>
#include <string_view>

#include "domain/graph/enemy/RouterNode.h"

namespace cb::domain {

class Creature;
class IBattleContext;

enum class CompareOp : int32_t { Less = 0, LessEqual = 1, Greater = 2, GreaterEqual = 3, Equal = 4 };
std::string_view ToString(CompareOp op);

class CompareOpHelper {
public:
    // value op threshold; an operator outside the enumeration gives false.
    static bool Compare(int32_t value, CompareOp op, int32_t threshold);
    // As above; Equal means approximately equal: the difference is below the larger of a
    // millionth of the larger magnitude and eight times the smallest positive float.
    static bool Compare(float value, CompareOp op, float threshold);
};

class ConditionNode : public RouterNode {
public:
    MoveNode* RouteNext(const MoveContext& context) override;
    virtual bool Evaluate(Creature* enemy, IBattleContext* context) const = 0;
};

}  // namespace cb::domain
