#pragma once
// Reads the figures of the damage formulas off a creature and applies them.

#include <cstdint>
#include <string_view>

#include "domain/creature/AttackerStats.h"
#include "domain/creature/TargetStats.h"

namespace cb::domain {

class Creature;
class Stats;

class CreatureDamageCalculator {
public:
    static AttackerStats ReadAttacker(const Creature& attacker);
    static AttackerStats ReadAttackerStats(const Creature& attacker) { return ReadAttacker(attacker); }
    static TargetStats ReadTarget(const Creature& target);
    static TargetStats ReadTargetStats(const Creature& target) { return ReadTarget(target); }
    // The value of the stat of the code, 0 for a missing stat (or no stats).
    static float StatValue(const Stats* stats, std::string_view code);
    // The held weaken's reduce percent; 0 without one.
    static float WeakenReduce(const Creature& attacker);
    static int32_t GetDamage(const Creature& attacker, float damageValue);
    // The attacker's CriDamage (0 when absent) applied to the damage.
    static int32_t ApplyCritical(const Creature& attacker, int32_t damage);
    static int32_t GetTakeDamage(const Creature& target, int32_t damage);
};

}  // namespace cb::domain
