#pragma once
// What buff behaviours do to creatures, in one place.
// Stat shares are filed under the held buff itself (an object key), so each instance adds,
// replaces and withdraws exactly its own share.

#include <cstdint>
#include <string_view>

#include "domain/creature/DamageKind.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::core {
class Stat;
}  // namespace cb::core

namespace cb::domain {

class Buff;
class Stats;
class Creature;
class CreatureBuffHandler;
class IBattleContext;

// Sets the held buff's bonus (a decrease when isDecrease) on the holder's stat of that code;
// nothing when the holder is gone, has no stats or no such stat.
void SetBuffStatShare(const Buff& self, std::string_view statCode, float value, bool isDecrease);
void RemoveBuffStatShare(const Buff& self, std::string_view statCode, bool isDecrease);
// The same on one of the stats the holder's Stats keeps a reference to (&Stats::increasedDamageStat,
// say): the stat its code finds, without the lookup by code.
void SetBuffStatShare(const Buff& self, ::cb::core::Stat* Stats::* stat, float value, bool isDecrease);
void RemoveBuffStatShare(const Buff& self, ::cb::core::Stat* Stats::* stat, bool isDecrease);

// Whose attack a buff's damage uses: its caster, or its holder once the caster is gone or dead.
Creature* BuffDamageSource(const Buff& self);
// Damage over time: the source's attack formula of percent x stack, taken by the holder as an
// indirect hit of the kind. Gives the damage dealt (0 when there is no living holder).
int32_t DealBuffDamageOverTime(const Buff& self, float percent, DamageKind kind);

// The creature's buff list, or null (none, or a list of another kind).
CreatureBuffHandler* BuffListOf(Creature* creature);
// The living holder (null when it is gone, destroyed or dead).
Creature* LivingHolder(const Buff& self);
// The battle of the holder (null without a holder or when it was made outside a battle).
IBattleContext* BuffBattle(const Buff& self);
// Gives the living holder stacks of a buff: of the battle's buff of that code, applied through
// the holder's own list with the buff's caster as caster; with an empty code, of this buff
// itself (the stacks are added directly). Nothing for fewer than 1 stack or an unknown code.
::cb::platform::async::Task<void> GrantHolderBuff(Buff& self, std::string_view code, int32_t stack, ::cb::platform::async::CancellationToken token);

}  // namespace cb::domain
