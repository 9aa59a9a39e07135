#pragma once
// Which floating text a creature shows: the damage number of a landed hit (critical or not),
// the heal number, and the words of an evade, a failed hit and a blocked buff.

#include <cstdint>

namespace cb::domain {

enum class FloatingText : int32_t { Damage = 0, CriticalDamage = 1, Heal = 2, Miss = 3, HitFail = 4, Immune = 5 };

}  // namespace cb::domain
