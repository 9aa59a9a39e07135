#include "domain/creature/EffectHits.h"

#include "domain/creature/Creature.h"

namespace cb::domain {

bool EffectHits::IsHittable(const Creature* target) { return target && !target->IsDestroyed() && target->IsAlive(); }

void EffectHits::ApplyOnHitFallback(std::span<Creature* const> targets, int32_t hitCount, const HitCallback& onHit) {
    if (!onHit) return;
    for (int32_t hit = 0; hit < hitCount; ++hit)
        for (Creature* target : targets)
            if (IsHittable(target)) onHit(*target);
}

Creature* EffectHits::FindFirstAlive(const std::vector<Creature*>& targets) {
    for (Creature* target : targets)
        if (IsHittable(target)) return target;
    return nullptr;
}

std::vector<Creature*> EffectHits::CollectAlive(const std::vector<Creature*>& targets) {
    std::vector<Creature*> alive;
    CollectAlive(targets, alive);
    return alive;
}

void EffectHits::CollectAlive(const std::vector<Creature*>& targets, std::vector<Creature*>& out) {
    out.clear();
    // A fresh list gets room for every target at once, not one allocation per doubling; a list
    // the caller sized is left as it is.
    if (out.capacity() == 0) out.reserve(targets.size());
    for (Creature* target : targets)
        if (IsHittable(target)) out.push_back(target);
}

}  // namespace cb::domain
