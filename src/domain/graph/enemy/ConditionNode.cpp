/*
 * Compares a value with a threshold and turns a condition's answer into the next node. RouteNext
 * asks the subclass's Evaluate once and follows one of two ports, while subclasses can use
 * CompareOpHelper to reach their answer.
 */
#include "domain/graph/enemy/ConditionNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "domain/creature/Enemy.h"

namespace cb::domain {

std::string_view ToString(CompareOp op) {
    switch (op) {
        case CompareOp::Less: return "Less";
        case CompareOp::LessEqual: return "LessEqual";
        case CompareOp::Greater: return "Greater";
        case CompareOp::GreaterEqual: return "GreaterEqual";
        case CompareOp::Equal: return "Equal";
    }
    // Reached only by a value outside the enumeration, such as one cast from a stray integer.
    return "";
}

bool CompareOpHelper::Compare(int32_t value, CompareOp op, int32_t threshold) {
    switch (op) {
        case CompareOp::Less: return value < threshold;
        case CompareOp::LessEqual: return value <= threshold;
        case CompareOp::Greater: return value > threshold;
        case CompareOp::GreaterEqual: return value >= threshold;
        case CompareOp::Equal: return value == threshold;
    }
    return false;
}

bool CompareOpHelper::Compare(float value, CompareOp op, float threshold) {
    switch (op) {
        case CompareOp::Less: return value < threshold;
        case CompareOp::LessEqual: return value <= threshold;
        case CompareOp::Greater: return value > threshold;
        case CompareOp::GreaterEqual: return value >= threshold;
        case CompareOp::Equal: {
            // The tolerance grows with the values: near 100 it is about 0.0001, so 100 and
            // 100.00005 count as equal. The tiny lower bound keeps it above zero when both are 0,
            // where the strict comparison below would otherwise fail. The other operators use no
            // tolerance, so a value just under the threshold can satisfy both Less and Equal.
            const float tolerance = std::max(std::max(std::fabs(value), std::fabs(threshold)) * 1e-6f,
                                             std::numeric_limits<float>::denorm_min() * 8.0f);
            return std::fabs(value - threshold) < tolerance;
        }
    }
    return false;
}

MoveNode* ConditionNode::RouteNext(const MoveContext& context) {
    const bool holds = Evaluate(context.Enemy, context.GameContext);
    return ChildAt(holds ? 0 : 1);
}

}  // namespace cb::domain
