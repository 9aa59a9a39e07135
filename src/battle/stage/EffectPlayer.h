#pragma once
// The one entry through which battle behaviours show a hit, heal, shield or buff effect on
// creatures and deliver the effect's hits. The effect object is made by key through the
// context's IEffectObjectSource; a combat effect decides when each hit lands, an effect that
// stays on its target is attached once per living target (AttachEffectPlayer), and an object
// without a combat effect is placed at the first living target while the hits land at once.
//
// The rules never depend on a visual asset: with no key, no context, no effect objects, or when
// nothing could be made, every hit lands directly (EffectHits::ApplyOnHitFallback). Only an
// attach effect without a living target delivers nothing (there is nobody to hit).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "domain/creature/EffectHits.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {
class Creature;
class IBattleContext;
}  // namespace cb::domain

namespace cb::battle {

class SfxDedupe;

class EffectPlayer {
public:
    using CreatureList = std::vector<domain::Creature*>;
    using HitCallback = domain::EffectHits::HitCallback;

    // Plays the effect of the key from the source on the targets; subjectLifetime is the life
    // of what an attached effect belongs to (a buff). Nothing for an empty target list. A
    // failure of a load or of the effect's play reaches the caller.
    static platform::async::Task<void> PlayAsync(std::string effectKey, domain::Creature* source, CreatureList targets, int32_t hitCount,
                                       HitCallback onHit, domain::IBattleContext* context, platform::async::CancellationToken ct,
                                       platform::async::CancellationToken subjectLifetime = {});
    // As PlayAsync, for targets the caller keeps. When no effect object can be made (no key, no
    // context, no effect objects) every hit lands before it returns, over a copy of the targets
    // held on the stack for short lists, so no list and no coroutine frame is made per play;
    // otherwise the targets are copied and played as PlayAsync. The key and the callback are
    // taken over, and the tokens copied, only by that play: the wrappers hand their own arguments
    // on without moving or copying them once more per effect.
    static platform::async::Task<void> PlayOnAsync(std::string&& effectKey, domain::Creature* source, std::span<domain::Creature* const> targets,
                                         int32_t hitCount, HitCallback&& onHit, domain::IBattleContext* context,
                                         const platform::async::CancellationToken& ct, const platform::async::CancellationToken& subjectLifetime = {});
    // One play per living target (one hit each) with the custom key, or the fallback key when
    // the custom one is empty; all start at once inside one scope of the battle's sounds, closed
    // however they end. Nothing for an empty target list.
    static platform::async::Task<void> PlayEachAsync(std::string customKey, std::string fallbackKey, domain::Creature* source,
                                           CreatureList targets, HitCallback onHit, domain::IBattleContext* context, SfxDedupe& sounds,
                                           platform::async::CancellationToken ct, platform::async::CancellationToken subjectLifetime = {});
};

}  // namespace cb::battle
