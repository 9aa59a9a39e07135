#include "domain/graph/enemy/EnemyRoom.h"

#include "domain/context/IEnemyField.h"
#include "domain/creature/IBattleContext.h"

namespace cb::domain {

std::vector<Creature*> EnemyRoom::AliveEnemies(const IBattleContext* context) {
    if (!context) return {};
    if (const IEnemyField* field = context->GameProceduralMapHandler()) return field->AliveEnemies();
    return context->AliveEnemies();
}

}  // namespace cb::domain
