#pragma once
// The effect assets as battle code drives them. An effect object carries one ICombatEffect
// component; its PlayAsync decides where the effect shows, how long it plays and when each hit
// lands, and calls the caller's on-hit action once per hit and target (the caller decides what a
// hit does). ITargetAttachEffect marks an effect that stays on its target after it played: the
// buffs' attach effect player keeps it for as long as its subject (a buff) lasts.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/common/InlineFunction.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class Creature;

class ICombatEffect {
public:
    // The same type as the battle's hit callbacks, so handing one on copies nothing to the heap.
    using HitAction = ::cb::core::InlineFunction<void(Creature& target), 32>;

    virtual ~ICombatEffect() = default;
    // Ends when the effect has finished playing; the source and the on-hit action may be absent.
    virtual ::cb::platform::async::Task<void> PlayAsync(Creature* source, std::vector<Creature*> targets, int32_t hitCount,
                                              HitAction onHit, ::cb::platform::async::CancellationToken token) = 0;
};

class ITargetAttachEffect : public ICombatEffect {};

}  // namespace cb::domain
