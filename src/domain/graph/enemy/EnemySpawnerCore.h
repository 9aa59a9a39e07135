#pragma once
// Builds one enemy creature from a definition: the enemy object template through the battle's
// presentation (a creature without visuals when there is none), the look for the current
// chapter's map (collider and animation override, falling back to the default look when a
// variant's override does not load), identity, the move-graph root, the creature's own spawn,
// then HP and attack from the caller's base values, multipliers and offsets, and the graph's
// extra stat bonuses. The caller owns the enemy and adds it to the room.
//
// HP: multiplier x base (single precision), to even, cut to tens toward zero, plus the offset,
// at least 1; attack: multiplier x base to even plus the offset, at least 0; both as the
// permanent bonus "StatOverride", only when the base is above 0 and the creature has the stat.

#include <cstdint>
#include <memory>

#include "domain/creature/Enemy.h"
#include "domain/graph/enemy/EnemyDefinition.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class IBattleContext;

class EnemySpawnerCore {
public:
    static constexpr const char* STAT_OVERRIDE_KEY = "StatOverride";
    static constexpr const char* GRAPH_BONUS_KEY = "EnemyGraph";

    // Ends with a cancellation when the token is already cancelled; none after an error line for
    // a missing definition, context or enemy template; a cancellation later returns the enemy as
    // far as it was built.
    static platform::async::Task<std::unique_ptr<Enemy>> Spawn(std::shared_ptr<const EnemyDefinition> def, IBattleContext* context, int32_t baseHp,
                                                     int32_t baseAtk, float hpMultiplier, float atkMultiplier, int32_t hpOffset,
                                                     int32_t atkOffset, platform::async::CancellationToken ct);

    static int32_t ScaledHp(int32_t baseHp, float hpMultiplier, int32_t hpOffset);
    static int32_t ScaledAtk(int32_t baseAtk, float atkMultiplier, int32_t atkOffset);
};

}  // namespace cb::domain
