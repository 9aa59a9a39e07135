#pragma once
// The battle's enemy spawner as a summon reaches it: new enemies of a definition brought into the
// current room (with the room's HP and attack multipliers, placed by the room's layout and
// revealed one after another, stagger seconds apart, with their summon motion). Summoned
// enemies show their first intent at the next turn start.

#include <cstdint>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Enemy;
class EnemyDefinition;

class IEnemySummoner {
public:
    virtual ~IEnemySummoner() = default;
    // Completes when the summon motions have ended, with the new enemies.
    virtual platform::async::Task<std::vector<Enemy*>> Summon(const EnemyDefinition& definition, int32_t count, float staggerSeconds,
                                                    platform::async::CancellationToken ct) = 0;
};

}  // namespace cb::domain
