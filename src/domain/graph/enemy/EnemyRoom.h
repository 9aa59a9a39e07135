#pragma once
// The enemies of the current room as the move graph sees them: the room's enemy field when the
// battle has one, else the battle's own list of living enemies.

#include <vector>

namespace cb::domain {

class Creature;
class IBattleContext;

struct EnemyRoom {
    // The living enemies in the room's order; empty without a battle.
    static std::vector<Creature*> AliveEnemies(const IBattleContext* context);
};

}  // namespace cb::domain
