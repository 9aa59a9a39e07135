#pragma once
// What dealt a hit, for the colours of its damage number: direct hits and a buff's area damage
// are Normal, thorn reflection Thorn, and the damage-over-time buffs Burn, Pain and Frost.

#include <cstdint>

namespace cb::domain {

enum class DamageKind : int32_t { Normal = 0, Burn = 1, Pain = 2, Thorn = 3, Frost = 4 };

}  // namespace cb::domain
