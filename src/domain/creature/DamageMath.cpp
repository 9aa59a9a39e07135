/*
 * Computes attack and critical damage in steps that each leave an integer for the next, so their
 * order matters to the result.
 */
#include "domain/creature/DamageMath.h"

#include <algorithm>

#include "domain/creature/CombatRounding.h"

namespace cb::domain {

int32_t DamageMath::Attack(const AttackerStats& s, float damageValue) {
    int32_t a = TruncateToInt(s.Atk);
    if (s.AtkPercent > 0) a = PercentStep(s.AtkPercent, a);
    if (s.FinalAtk > 0) a = PercentStep(s.FinalAtk, a);
    // No power (the usual case) adds a truncated zero: skip the division.
    if (s.Power != 0.0f) {
        // Power -50 on 25 gives -12.5, truncated to -12, so 13; the 64-bit sum is clamped before
        // narrowing.
        const int64_t withPower = static_cast<int64_t>(a) + TruncateToInt(s.Power * static_cast<float>(a) / 100.0f);
        a = static_cast<int32_t>(std::clamp<int64_t>(withPower, INT32_MIN, INT32_MAX));
    }
    if (s.DealtDamage > 0) a = PercentStep(s.DealtDamage, a);
    // Halves go to the even neighbour: 5 at value 50 is 2.5 and becomes 2.
    int32_t d = RoundHalfEven((static_cast<float>(a) * damageValue) * 0.01f);
    if (s.WeakenReduce > 0) d = PercentCut(s.WeakenReduce, d);
    return d;
}

int32_t DamageMath::Critical(float criDmgPercent, int32_t damage) {
    return std::max(1, PercentStep(std::max(criDmgPercent, 0.0f), damage));
}

}  // namespace cb::domain
