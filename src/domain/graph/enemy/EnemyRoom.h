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

    // The same enemies, read into a list this thread keeps for the next reading: enemy moves ask
    // for them on every decision. Only storage is kept (the list is empty between readings), and
    // a reading takes it out while held, so one made while another is held reads into its own.
    class AliveList {
    public:
        explicit AliveList(const IBattleContext* context);
        ~AliveList();
        AliveList(const AliveList&) = delete;
        AliveList& operator=(const AliveList&) = delete;
        const std::vector<Creature*>& Get() const { return list_; }

    private:
        std::vector<Creature*> list_;
    };
};

}  // namespace cb::domain
