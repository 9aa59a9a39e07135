#pragma once
// Hits delivered without an effect object: the rule every effect path falls back to, so that no
// hit depends on a visual asset. A target counts while it exists, is not destroyed and is alive.

#include <cstdint>
#include <span>
#include <vector>

#include "core/common/InlineFunction.h"

namespace cb::domain {

class Creature;

class EffectHits {
public:
    // Room in place for three pointers: a hit callback captures attacker, card and value
    // without a heap allocation per effect.
    using HitCallback = ::cb::core::InlineFunction<void(Creature& target), 32>;

    static bool IsHittable(const Creature* target);
    // hitCount rounds; each calls onHit on every target of the list, in order, that is hittable
    // at that moment (one killed by an earlier hit gets no further hits). Nothing without onHit.
    static void ApplyOnHitFallback(std::span<Creature* const> targets, int32_t hitCount, const HitCallback& onHit);
    // The first hittable target, or null.
    static Creature* FindFirstAlive(const std::vector<Creature*>& targets);
    // The hittable targets in list order.
    static std::vector<Creature*> CollectAlive(const std::vector<Creature*>& targets);
    // The same into out (cleared first; its storage is reused; a list without any is given room
    // for every target at once).
    static void CollectAlive(const std::vector<Creature*>& targets, std::vector<Creature*>& out);
};

}  // namespace cb::domain
