/*
 * Looks up a chapter's display text and scales a room's HP and attack by stage and room type.
 */
#include "domain/dungeon/DungeonData.h"

#include "domain/dungeon/DungeonDifficulty.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

std::string DungeonData::DisplayName() const { return cb::text::Localize(DisplayNameKey); }

std::pair<float, float> DungeonDifficulty::GetFinalMultiplier(int32_t stage, RoomType roomType) const {
    // The offset is added after the clamp, so it counts at stage 1 too. Stage 3 with offset 0.5
    // gives 2.5 steps.
    float steps = stage - 1 > 0 ? static_cast<float>(stage - 1) : 0.0f;
    steps = steps + StageOffset;
    const float growHp = StageHpMul * steps;
    const float growAtk = StageAtkMul * steps;
    float hp = BaseHpMul * (growHp + 1.0f);
    float atk = BaseAtkMul * (growAtk + 1.0f);
    if (roomType == RoomType::Boss) {
        hp = hp * BossHpMul;
        atk = atk * BossAtkMul;
    } else if (roomType == RoomType::Elite) {
        hp = hp * EliteHpMul;
        atk = atk * EliteAtkMul;
    }
    return {hp, atk};
}

}  // namespace cb::domain
