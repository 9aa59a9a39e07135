#pragma once
// The floating texts over a creature: the damage number of a landed hit, the heal number, and
// the miss, hit-fail and immune texts. Each is made through the creature's battle (its own,
// else the current one), placed at the creature's centre and scaled so it keeps its screen size.
// Callers start the returned task without waiting; without a battle that makes floating texts
// nothing is started and nothing is allocated.

#include <cstdint>

#include "domain/creature/DamageKind.h"
#include "domain/creature/FloatingText.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Creature;
class IBattleContext;

class CreatureFloatingSpawner {
public:
    static void SpawnDamage(Creature* target, int32_t damage, DamageKind kind);
    static void SpawnCriticalDamage(Creature* target, int32_t damage, DamageKind kind);
    static void SpawnHeal(Creature* target, int32_t amount);
    static void SpawnMiss(Creature* target);
    static void SpawnHitFail(Creature* attacker);
    static void SpawnImmune(Creature* target);

    // The creature's own battle, else the current one (also for a null creature).
    static IBattleContext* ResolveContext(const Creature* creature);
    // The camera's WorldUiScale at the creature's centre when the camera is alive; else 1.
    static float PerspectiveScale(const Creature* creature);
    // PerspectiveScale x |the creature object's world scale in y|.
    static float FloatingScale(const Creature* creature);

    using Text = FloatingText;
    // The text as a task (what every Spawn... starts); completes at once without floating texts.
    static platform::async::Task<void> SpawnAsync(Creature* creature, Text text, int32_t value, DamageKind kind);
};

}  // namespace cb::domain
