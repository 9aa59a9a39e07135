#include "domain/card/CardBattleState.h"

#include <utility>

#include "domain/context/IEnemyField.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "platform/base/PerThread.h"

namespace cb::domain::CardBattleState {

namespace {
// Whether a card preview has placed a mark on this thread (never set back: a mark that one clear
// could not reach, as on an enemy not on the field then, may be reached by a later one).
thread_local bool previewMarksPlaced = false;
}  // namespace

double LostHpPercent(BattleSidesFacet& battle) {
    const Creature* hero = battle.Player();
    if (!hero || hero->MaxHp() <= 0) return 0;
    const double lost = static_cast<double>(hero->MaxHp()) - static_cast<double>(hero->CurrentHp());
    return lost <= 0 ? 0 : lost / static_cast<double>(hero->MaxHp()) * 100.0;
}

int32_t BuffStack(const Creature& creature, std::string_view buffCode) { return creature.BuffHandler().GetStack(buffCode); }
bool HasBuff(const Creature& creature, std::string_view buffCode) { return creature.BuffHandler().IsApply(buffCode); }
int32_t Shield(const Creature& creature) { return static_cast<int32_t>(creature.ShieldHandler().Shield()); }

void ClearPreviewMarks(BattleSidesFacet& battle) {
    // Runs on every hand mode change and intent show, so the living enemies are read into a list
    // this thread keeps (empty between calls: only its storage is kept). It is taken out while in
    // use: a clear reached again from inside the walk gets a list of its own instead of
    // overwriting this one, and the larger of the two is kept.
    // Most calls find no mark at all, so each creature is asked inline before the clears.
    IBattleContext::CreatureList* kept = cb::detail::PerThread<IBattleContext::CreatureList>::Get();
    IBattleContext::CreatureList enemies = kept ? std::move(*kept) : IBattleContext::CreatureList{};
    if (kept) kept->clear();
    battle.CollectAliveEnemies(enemies);
    for (Creature* enemy : enemies) {
        if (!enemy || !enemy->HasAnyMark()) continue;
        enemy->ClearMarkDamage(DamageMark);
        enemy->ClearMarkShield(ShieldMark);
    }
    enemies.clear();
    if (kept && enemies.capacity() > kept->capacity()) *kept = std::move(enemies);
    Creature* hero = battle.Player();
    Creature* caster = battle.Caster();
    if (hero) hero->ClearMarkShield(ShieldMark);
    if (caster && caster != hero) caster->ClearMarkShield(ShieldMark);
    for (Creature* buddy : battle.AllyBuddies()) {
        if (buddy && buddy != hero && buddy != caster) buddy->ClearMarkShield(ShieldMark);
    }
}

void NotePreviewMarks() { previewMarksPlaced = true; }

void ClearPreviewMarksOnModeChange(BattleSidesFacet& battle) {
    if (previewMarksPlaced) ClearPreviewMarks(battle);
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
