/*
 * Reads the living enemies from the context's enemy field, or from the context itself when it has
 * no field, either as a new vector or into storage reused through a per-thread slot.
 */
#include "domain/graph/enemy/EnemyRoom.h"

#include <utility>

#include "domain/context/IEnemyField.h"
#include "domain/creature/IBattleContext.h"
#include "platform/base/PerThread.h"

namespace cb::domain {

std::vector<Creature*> EnemyRoom::AliveEnemies(const IBattleContext* context) {
    if (!context) return {};
    if (const IEnemyField* field = context->GameProceduralMapHandler()) return field->AliveEnemies();
    return context->AliveEnemies();
}

EnemyRoom::AliveList::AliveList(const IBattleContext* context) {
    if (std::vector<Creature*>* kept = cb::detail::PerThread<std::vector<Creature*>>::Get()) {
        list_ = std::move(*kept);
        kept->clear();
    }
    if (!context) return;
    if (const IEnemyField* field = context->GameProceduralMapHandler()) {
        field->CollectAliveEnemies(list_);
    } else {
        context->CollectAliveEnemies(list_);
    }
}

EnemyRoom::AliveList::~AliveList() {
    list_.clear();
    std::vector<Creature*>* kept = cb::detail::PerThread<std::vector<Creature*>>::Get();
    // Of two buffers the larger is kept: a capacity of 8 replaces a kept 4, while a 4 is freed
    // with its list.
    if (kept && list_.capacity() > kept->capacity()) *kept = std::move(list_);
}

}  // namespace cb::domain
