#pragma once
// The enemy scaling numbers of a run or a lobby dungeon floor; a value, copied, never shared.

#include <cstdint>
#include <utility>

#include "domain/dungeon/RoomType.h"

namespace cb::domain {

struct DungeonDifficulty {
    int32_t BasicHp = 0;
    int32_t BasicAtk = 0;
    float StageHpMul = 0.0f;
    float StageAtkMul = 0.0f;
    float StageOffset = 0.0f;
    float BaseHpMul = 0.0f;
    float BaseAtkMul = 0.0f;
    float EliteHpMul = 0.0f;
    float EliteAtkMul = 0.0f;
    float BossHpMul = 0.0f;
    float BossAtkMul = 0.0f;

    // (HP multiplier, attack multiplier) of a room at a stage (the node's row plus one), in
    // single precision: steps = max(stage - 1, 0) + StageOffset; base x (stage mul x steps + 1),
    // times the boss or elite factors for those rooms.
    std::pair<float, float> GetFinalMultiplier(int32_t stage, RoomType roomType) const;

    friend bool operator==(const DungeonDifficulty&, const DungeonDifficulty&) = default;
};

}  // namespace cb::domain
