#pragma once
// What buff behaviours do to creatures, in one place.
// Stat shares are filed under the held buff itself (an object key), so each instance adds,
// replaces and withdraws exactly its own share.

#include <cstdint>
#include <string_view>

#include "domain/creature/DamageKind.h"

namespace cb::domain {

class Buff;
class Creature;

// Sets the held buff's bonus (a decrease when isDecrease) on the holder's stat of that code;
// nothing when the holder is gone, has no stats or no such stat.
void SetBuffStatShare(const Buff& self, std::string_view statCode, float value, bool isDecrease);
void RemoveBuffStatShare(const Buff& self, std::string_view statCode, bool isDecrease);

// Whose attack a buff's damage uses: its caster, or its holder once the caster is gone or dead.
Creature* BuffDamageSource(const Buff& self);
// Damage over time: the source's attack formula of percent x stack, taken by the holder as an
// indirect hit of the kind. Gives the damage dealt (0 when there is no living holder).
int32_t DealBuffDamageOverTime(const Buff& self, float percent, DamageKind kind);

}  // namespace cb::domain
