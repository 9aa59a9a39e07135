#pragma once
// Scaling rules for rooms with several enemies (switched on per chapter by MultiEnemyRules).

#include <cstdint>
#include <string_view>

namespace cb::domain::MultiEnemyBalance {

inline constexpr float PairScale = 0.65f;
inline constexpr int32_t PairCount = 2;
inline constexpr std::string_view NormalTierPrefix = "Basic_Normal_";

// 0.65 when the rules are on and exactly two enemies stand in the wave, else 1.
constexpr float SlotScale(bool rulesEnabled, int32_t waveEnemyCount) {
    return rulesEnabled && waveEnemyCount == PairCount ? PairScale : 1.0f;
}
// The code starts with "Basic_Normal_" (ordinal).
constexpr bool IsNormalTier(std::string_view enemyCode) {
    return !enemyCode.empty() && enemyCode.substr(0, NormalTierPrefix.size()) == NormalTierPrefix;
}
// A reinforcement of the normal tier uses the normal-room multipliers when the rules are on.
constexpr bool UseNormalRoomScale(bool rulesEnabled, bool isReinforcement, std::string_view enemyCode) {
    return rulesEnabled && isReinforcement && IsNormalTier(enemyCode);
}

}  // namespace cb::domain::MultiEnemyBalance
