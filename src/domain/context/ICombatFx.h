#pragma once
// The scene's combat effects as domain behaviours play them (IBattleContext::CombatFx): an
// effect by its key from a source on targets, delivering its hits through the on-hit action.
// The subject lifetime is the lifetime of what the effect belongs to (a held buff): an effect
// that stays on its target stays until that lifetime ends. Without a usable effect the hits
// still land, so no rule depends on a visual.

#include <cstdint>
#include <string>
#include <vector>

#include "domain/context/ICombatEffect.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Creature;

class ICombatFx {
public:
    using HitAction = ICombatEffect::HitAction;

    virtual ~ICombatFx() = default;
    // One effect over every target, hitCount hits each.
    virtual ::cb::platform::async::Task<void> PlayAsync(std::string effectKey, Creature* source, std::vector<Creature*> targets,
                                              int32_t hitCount, HitAction onHit, ::cb::platform::async::CancellationToken token,
                                              ::cb::platform::async::CancellationToken subjectLifetime = {}) = 0;
    // One effect per living target, one hit each, all at once: the custom key when it is not
    // empty, else the fallback key.
    virtual ::cb::platform::async::Task<void> PlayEachAsync(std::string customKey, std::string fallbackKey, Creature* source,
                                                  std::vector<Creature*> targets, HitAction onHit,
                                                  ::cb::platform::async::CancellationToken token,
                                                  ::cb::platform::async::CancellationToken subjectLifetime = {}) = 0;
};

}  // namespace cb::domain
