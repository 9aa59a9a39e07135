#pragma once
// What a timing point hands to the buffs that react to it.

#include "tables/schema/SheetEnums.h"

namespace cb::domain {

class Buff;
class Creature;

struct BuffUse {
    ::cb::tables::BuffUseTiming Timing = ::cb::tables::BuffUseTiming::None;
    // TakeDamage: the damage taken; ApplyDamage: the raw damage value dealt.
    float Amount = 0;
    // TakeDamage: the attacker; ApplyDamage: the target (none when not known).
    Creature* Other = nullptr;
    // ApplyBuff: the buff that was applied.
    Buff* AppliedBuff = nullptr;
    // Any other cause object handed to the timing (a played card), none when there is none.
    const void* Cause = nullptr;
    // TakeDamage: the hit was indirect (damage over time, reflection, HP cost).
    bool Indirect = false;
};

}  // namespace cb::domain
