#pragma once
// Keeps an effect that stays on its target (ITargetAttachEffect) for as long as what it belongs
// to lasts. The battle's effect player hands such effects here, one object per target.
//
// Adopt, with an effect object, its attach effect, a target and a battle: starts a run without
// waiting for it and gives a task that completes when the effect's opening has played. The run
// unparents the effect object, plays the effect on the target alone (with the hit count and the
// on-hit action), and keeps it until the subject lifetime or the token is cancelled, or the
// target dies or is destroyed, or the source dies; then the object goes back to the battle's
// asset side (IBattleContext::ReleaseEffectObject). Without a target the object goes back at
// once; with no object, effect or battle nothing happens.

#include <cstdint>

#include "domain/context/ICombatEffect.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::domain {

class Creature;
class IBattleContext;

class AttachEffectPlayer {
public:
    static ::cb::platform::async::Task<void> Adopt(::cb::platform::engine::GameObject* effectObject, ITargetAttachEffect* effect,
                                         Creature* source, Creature* target,
                                         ::cb::platform::async::CancellationToken subjectLifetime, IBattleContext* context,
                                         ::cb::platform::async::CancellationToken token, int32_t hitCount,
                                         ICombatEffect::HitAction onHit);
};

}  // namespace cb::domain
