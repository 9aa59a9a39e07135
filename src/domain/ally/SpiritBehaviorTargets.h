#pragma once
// Whom the spirit behaviours aim at (stored as 32-bit integers, written by member name).

#include <cstdint>
#include <string_view>

namespace cb::domain {

enum class SpiritBuffTarget : int32_t { Player = 0, Self = 1, LowestHpRatioAlly = 2 };
enum class SpiritDamageTarget : int32_t { LowestHp = 0, AllEnemies = 1 };
enum class SpiritDebuffTarget : int32_t { MaxStack = 0, LowestHp = 1, AllEnemies = 2 };
enum class SpiritHealTarget : int32_t { Player = 0, LowestHpRatioAlly = 1 };

}  // namespace cb::domain
