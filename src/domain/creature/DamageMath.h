#pragma once
// The pure arithmetic of one hit, shared by real hits and every preview (card texts, preview
// marks, auto-play), so a preview shows exactly what the hit deals. A damage value is a
// percentage of the attacker's attack (100 deals one full attack).

#include <algorithm>
#include <cstdint>

#include "domain/creature/AttackerStats.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/TargetStats.h"

namespace cb::domain {

class DamageMath {
public:
    // Attack truncated to an integer, raised by AtkPercent, FinalAtk, Power (at any sign,
    // truncated) and DealtDamage, times the value, then cut by WeakenReduce. Percentages of 0 or
    // less in the raise and cut steps are ignored.
    static int32_t Attack(const AttackerStats& stats, float damageValue);
    // At least 1: a critical hit always deals something. A negative percent counts as 0.
    static int32_t Critical(float criDmgPercent, int32_t damage);
    // IncreasedDamage and ReducedDamage (each capped at 100); a slippery target takes exactly 1;
    // never below 0. Inline: the auto-play search calls it for every hit of every combination.
    static int32_t Take(const TargetStats& stats, int32_t damage) {
        if (stats.IncreasedDamage > 0) damage = PercentStep(std::min(stats.IncreasedDamage, 100.0f), damage);
        if (stats.ReducedDamage > 0) damage = PercentCut(std::min(stats.ReducedDamage, 100.0f), damage);
        if (stats.Slippery) return 1;
        return std::max(damage, 0);
    }
};

}  // namespace cb::domain
