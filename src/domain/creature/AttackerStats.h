#pragma once
// The attacker's figures the attack formula reads (all in single precision, percentages in
// 0..100 units), read off a creature by CreatureDamageCalculator.

namespace cb::domain {

struct AttackerStats {
    float Atk = 0;
    float AtkPercent = 0;
    float FinalAtk = 0;
    float Power = 0;
    float WeakenReduce = 0;
    float DealtDamage = 0;

    // A copy with another Power (auto-play plans with a temporarily raised power).
    AttackerStats WithPower(float power) const {
        AttackerStats copy = *this;
        copy.Power = power;
        return copy;
    }
    friend bool operator==(const AttackerStats&, const AttackerStats&) = default;
};

}  // namespace cb::domain
