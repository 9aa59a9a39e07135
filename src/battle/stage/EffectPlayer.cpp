/*
 * Plays an effect on a group of creatures and sees that its hits are delivered, with or without a
 * visible object. PlayOnAsync is the cheap way in: it lands the hits on the spot when no object
 * can be made, and otherwise copies the targets and starts PlayAsync. PlayAsync loads the object
 * and lets its kind decide how the hits land. PlayEachAsync starts a separate PlayAsync for each
 * hittable target and waits for them together.
 */
#include "battle/stage/EffectPlayer.h"

#include <exception>
#include <utility>

#include "battle/stage/SfxDedupe.h"
#include "domain/buff/AttachEffectPlayer.h"
#include "domain/context/ICombatEffect.h"
#include "domain/context/IEffectObjectSource.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/TargetSnapshot.h"
#include "platform/async/WhenAll.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace cb::battle {

using platform::async::CancellationToken;
using platform::async::Task;
using domain::EffectHits;
using domain::EffectInstance;

namespace {

// The hits of an effect that has no object, over a copy of the targets: a hit that removes a
// creature from the caller's list must not move the walk.
void LandAtOnce(std::span<domain::Creature* const> targets, int32_t hitCount, const EffectPlayer::HitCallback& onHit) {
    const domain::TargetSnapshot copy(targets);
    EffectHits::ApplyOnHitFallback(copy.Span(), hitCount, onHit);
}

}  // namespace

Task<void> EffectPlayer::PlayOnAsync(std::string&& effectKey, domain::Creature* source, std::span<domain::Creature* const> targets,
                                     int32_t hitCount, HitCallback&& onHit, domain::IBattleContext* context, const CancellationToken& ct,
                                     const CancellationToken& subjectLifetime) {
    if (targets.empty()) return Task<void>::CompletedTask();
    if (!effectKey.empty() && context && context->EffectObjects()) {
        // The copy is needed because the play may still be running after the caller's span is
        // gone.
        return PlayAsync(std::move(effectKey), source, CreatureList(targets.begin(), targets.end()), hitCount, std::move(onHit),
                         context, ct, subjectLifetime);
    }
    // A failing hit faults the task, as it does inside PlayAsync.
    try {
        LandAtOnce(targets, hitCount, onHit);
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
    return Task<void>::CompletedTask();
}

// Parameters are taken by value so that they live in the coroutine frame and stay valid across
// each wait.
Task<void> EffectPlayer::PlayAsync(std::string effectKey, domain::Creature* source, CreatureList targets, int32_t hitCount,
                                   HitCallback onHit, domain::IBattleContext* context, CancellationToken ct,
                                   CancellationToken subjectLifetime) {
    if (targets.empty()) co_return;
    domain::IEffectObjectSource* objects = context ? context->EffectObjects() : nullptr;
    // Tested here as well, since PlayEachAsync comes straight to this method; the targets are
    // already the frame's own copy, so the hits need no further snapshot.
    if (effectKey.empty() || !objects) {
        EffectHits::ApplyOnHitFallback(targets, hitCount, onHit);
        co_return;
    }
    Task<EffectInstance> load = objects->InstantiateEffectAsync(effectKey, ct);
    const EffectInstance made = co_await load;
    if (!made.Object) {
        EffectHits::ApplyOnHitFallback(targets, hitCount, onHit);
        co_return;
    }
    // A null Effect casts to null as well, so an object without a combat effect passes on to the
    // plain-object branch below.
    if (auto* attach = dynamic_cast<domain::ITargetAttachEffect*>(made.Effect)) {
        // Collected after the load, because creatures may have died while it was pending.
        const CreatureList alive = EffectHits::CollectAlive(targets);
        if (alive.empty()) {
            // The object exists already and nobody will adopt it, so it has to be given back here.
            objects->DestroyEffect(*made.Object);
            co_return;
        }
        std::vector<Task<void>> openings;
        // The object already loaded serves the first living target, and the loop loads one more
        // for each of the others: three living targets need two further loads, each requested
        // after the previous one has finished.
        openings.push_back(
            domain::AttachEffectPlayer::Adopt(made.Object, attach, source, alive.front(), subjectLifetime, context, ct, hitCount, onHit));
        for (size_t i = 1; i < alive.size(); ++i) {
            Task<EffectInstance> next = objects->InstantiateEffectAsync(effectKey, ct);
            const EffectInstance copy = co_await next;
            if (!copy.Object) continue;
            if (auto* copyAttach = dynamic_cast<domain::ITargetAttachEffect*>(copy.Effect)) {
                openings.push_back(domain::AttachEffectPlayer::Adopt(copy.Object, copyAttach, source, alive[i], subjectLifetime,
                                                                     context, ct, hitCount, onHit));
            } else {
                // Only an attach effect can be adopted, so any other object is given back at once.
                objects->DestroyEffect(*copy.Object);
            }
        }
        Task<void> all = platform::async::WhenAll(std::move(openings));
        co_await all;
        co_return;
    }
    if (!made.Effect) {
        // A plain object lives by its own lifetime; the hits do not wait for it.
        domain::Creature* first = EffectHits::FindFirstAlive(targets);
        // Placed before the hits land: a hit may kill the first living target, and the position
        // would then be taken from another creature or from none.
        made.Object->GetTransform().SetPosition(first ? first->CenterPos() : Vector3{});
        EffectHits::ApplyOnHitFallback(targets, hitCount, onHit);
        co_return;
    }
    // The combat effect takes over the targets and the callback and decides the timing; neither
    // may be used here after this call.
    Task<void> play = made.Effect->PlayAsync(source, std::move(targets), hitCount, std::move(onHit), ct);
    co_await play;
}

Task<void> EffectPlayer::PlayEachAsync(std::string customKey, std::string fallbackKey, domain::Creature* source,
                                       CreatureList targets, HitCallback onHit, domain::IBattleContext* context, SfxDedupe& sounds,
                                       CancellationToken ct, CancellationToken subjectLifetime) {
    // Without a context each play still lands its hit directly.
    if (targets.empty()) co_return;
    // If both keys are empty the key stays empty, and PlayAsync then lands each hit directly.
    const std::string key = customKey.empty() ? std::move(fallbackKey) : std::move(customKey);
    // Opened before the first play and held in the frame until the last has ended, or an exception
    // leaves; the caller must therefore keep sounds alive until this task is done.
    SfxDedupe::Scope scope(sounds);
    std::vector<Task<void>> plays;
    for (domain::Creature* target : targets) {
        // Asked just before the target's own play is made, so one that is no longer hittable by
        // then gets none.
        if (!EffectHits::IsHittable(target)) continue;
        // Key and callback are copied, not moved, as the next target needs them too.
        plays.push_back(PlayAsync(key, source, CreatureList{target}, 1, onHit, context, ct, subjectLifetime));
    }
    Task<void> all = platform::async::WhenAll(std::move(plays));
    co_await all;
}

}  // namespace cb::battle
