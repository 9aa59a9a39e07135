#pragma once
// The enemies of the current room as effects see them.

#include <vector>

namespace cb::domain {

class Creature;

class IEnemyField {
public:
    virtual ~IEnemyField() = default;
    virtual std::vector<Creature*> AliveEnemies() const = 0;
    // Enemies alive once the damage already reserved by queued cards has landed.
    virtual std::vector<Creature*> ReserveAliveEnemies() const = 0;
    // Whether the run has somewhere to spend gold (the mystery pools leave gold events out of
    // runs that do not); a run uses gold unless its map walker says otherwise.
    virtual bool RunUsesGold() const { return true; }
};

}  // namespace cb::domain
