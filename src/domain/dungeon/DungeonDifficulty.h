#pragma once
// The enemy scaling numbers of a run or a lobby dungeon floor; a value, copied, never shared.

#include <cstdint>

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

    friend bool operator==(const DungeonDifficulty&, const DungeonDifficulty&) = default;
};

}  // namespace cb::domain
