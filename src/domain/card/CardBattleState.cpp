#include "domain/card/CardBattleState.h"

#include "domain/context/IBattleContext.h"
#include "domain/context/IEnemyField.h"

namespace cb::domain::CardBattleState {

// Until creatures carry HP, buffs and shields these read as nothing held.
double LostHpPercent(IBattleContext&) { return 0; }
int32_t BuffStack(const Creature&, std::string_view) { return 0; }
bool HasBuff(const Creature&, std::string_view) { return false; }
int32_t Shield(const Creature&) { return 0; }
void ClearPreviewMarks(IBattleContext&) {}

std::vector<Creature*> ByTargetType(::cb::tables::CardTargetType type, IBattleContext* battle) {
    if (!battle) return {};
    switch (type) {
        case ::cb::tables::CardTargetType::AllTarget:
        case ::cb::tables::CardTargetType::OneTarget: {
            IEnemyField* field = battle->GameProceduralMapHandler();
            return field ? field->ReserveAliveEnemies() : battle->AliveEnemies();
        }
        default: {
            Creature* caster = battle->Caster();
            return caster ? std::vector<Creature*>{caster} : std::vector<Creature*>{};
        }
    }
}

}  // namespace cb::domain::CardBattleState
