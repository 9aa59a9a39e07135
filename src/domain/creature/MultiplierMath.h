#pragma once
// The multiplier steps a hit's raw value passes before the attack formula.

namespace cb::domain {

class MultiplierMath {
public:
    static float Conditional(bool passed, float bonus) { return passed ? 1.0f + bonus : 1.0f; }
    static float Accumulate(float accumulated, float multiplier) { return accumulated * multiplier; }
    static float ApplyCard(float damageValue, float cardMultiplier, float conditionalMultiplier) {
        return damageValue * cardMultiplier * conditionalMultiplier;
    }
};

}  // namespace cb::domain
