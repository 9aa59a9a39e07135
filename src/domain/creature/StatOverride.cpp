/*
 * Puts an authored whole number on one stat of a creature as a permanent bonus, optionally scaled
 * for "Hp" or "Atk".
 */
#include "domain/creature/StatOverride.h"

#include "domain/creature/CombatRounding.h"
#include "domain/creature/ICombatant.h"
#include "domain/creature/Stats.h"

namespace cb::domain {

void StatOverride::ChangeStats(ICombatant& creature) const { ChangeStats(creature, 1.0f, 1.0f); }

void StatOverride::ChangeStats(ICombatant& creature, float hpMultiplier, float atkMultiplier) const {
    Stats* stats = creature.GetStats();
    if (!stats) return;
    auto* stat = stats->GetStat(_statCode);
    if (!stat) return;
    const float multiplier = _statCode == "Hp" ? hpMultiplier : _statCode == "Atk" ? atkMultiplier : 1.0f;
    // A multiplier of exactly 1 skips the rounding; otherwise 5 x 1.5 = 7.5 gives 8, and 5 x 0.5 =
    // 2.5 gives 2.
    const float value = multiplier == 1.0f ? static_cast<float>(defaultValue)
                                           : static_cast<float>(RoundHalfEven(static_cast<float>(defaultValue) * multiplier));
    stat->SetPermanentBonus(KEY, "", value);
}

}  // namespace cb::domain
