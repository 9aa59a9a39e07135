#pragma once
// The enemies of the current room as effects see them.

#include <vector>

namespace cb::domain {

class Creature;
class ProceduralMapSession;

class IEnemyField {
public:
    virtual ~IEnemyField() = default;
    virtual std::vector<Creature*> AliveEnemies() const = 0;
    // Enemies alive once the damage already reserved by queued cards has landed.
    virtual std::vector<Creature*> ReserveAliveEnemies() const = 0;
    // The current chapter's map session (its walk, pins and follow-up events), or null.
    virtual ProceduralMapSession* Session() const { return nullptr; }
};

}  // namespace cb::domain
