#include "domain/card/CardBattleState.h"

#include "domain/context/IEnemyField.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain::CardBattleState {

namespace {
constexpr std::string_view kDamageMark = "card";
constexpr std::string_view kShieldMark = "shield_card";
}  // namespace

double LostHpPercent(IBattleContext& battle) {
    const Creature* hero = battle.Player();
    if (!hero || hero->MaxHp() <= 0) return 0;
    const double lost = static_cast<double>(hero->MaxHp()) - static_cast<double>(hero->CurrentHp());
    return lost <= 0 ? 0 : lost / static_cast<double>(hero->MaxHp()) * 100.0;
}

int32_t BuffStack(const Creature& creature, std::string_view buffCode) { return creature.BuffHandler().GetStack(buffCode); }
bool HasBuff(const Creature& creature, std::string_view buffCode) { return creature.BuffHandler().IsApply(buffCode); }
int32_t Shield(const Creature& creature) { return static_cast<int32_t>(creature.ShieldHandler().Shield()); }

void ClearPreviewMarks(IBattleContext& battle) {
    for (Creature* enemy : battle.AliveEnemies()) {
        if (!enemy) continue;
        enemy->ClearMarkDamage(kDamageMark);
        enemy->ClearMarkShield(kShieldMark);
    }
    Creature* hero = battle.Player();
    Creature* caster = battle.Caster();
    if (hero) hero->ClearMarkShield(kShieldMark);
    if (caster && caster != hero) caster->ClearMarkShield(kShieldMark);
    for (Creature* buddy : battle.AllyBuddies()) {
        if (buddy && buddy != hero && buddy != caster) buddy->ClearMarkShield(kShieldMark);
    }
}

std::vector<Creature*> ByTargetType(::cb::tables::CardTargetType type, IBattleContext* battle) {
    if (!battle) return {};
    switch (type) {
        case ::cb::tables::CardTargetType::AllTarget:
        case ::cb::tables::CardTargetType::OneTarget: {
            IEnemyField* field = battle->GameProceduralMapHandler();
            return field ? field->ReserveAliveEnemies() : battle->AliveEnemies();
        }
        default: {
            Creature* hero = battle->Player();
            return hero ? std::vector<Creature*>{hero} : std::vector<Creature*>{};
        }
    }
}

}  // namespace cb::domain::CardBattleState
