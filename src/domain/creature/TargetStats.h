#pragma once
// The target's figures the taken-damage formula reads.

namespace cb::domain {

struct TargetStats {
    float IncreasedDamage = 0;
    float ReducedDamage = 0;
    bool Slippery = false;

    friend bool operator==(const TargetStats&, const TargetStats&) = default;
};

}  // namespace cb::domain
