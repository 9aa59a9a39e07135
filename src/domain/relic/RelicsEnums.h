#pragma once
// The enumerations shared by the relic behaviours, written in behaviour JSON by member name.

#include <cstdint>

namespace cb::domain {

// When the effect of a relic behaviour's firing ends.
enum class RelicsBhEndTiming : int32_t { None = 0, TurnStart = 1, TurnEnd = 2, BattleStart = 3, BattleEnd = 4 };

// The target group of relic behaviours. AllAllies: the player when alive, then each living ally
// buddy in roster order.
enum class RelicsTarget : int32_t { Player = 0, AllEnemy = 1, AllAllies = 2 };

}  // namespace cb::domain
