/*
 * Supplies battle behaviour that needs no graphics, and the sending of battle triggers. Creation
 * calls complete at once with null, and effects reduce to their hits, so battle code can await
 * them the same way as real ones. The streams facet passes damage and lost-HP news to whatever
 * Observer() returns, and drops it when that is null.
 */
#include "domain/creature/IBattleContext.h"

#include <utility>

#include "domain/context/IObserverService.h"
#include "domain/creature/Creature.h"
#include "domain/creature/EffectHits.h"
#include "platform/base/IDisposable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::domain {

platform::async::Task<IDamageFloating*> BattlePresentationFacet::CreateDamageFloating(Vector3, platform::async::CancellationToken) {
    return platform::async::Task<IDamageFloating*>::FromResult(nullptr);
}

platform::async::Task<void> BattlePresentationFacet::PlayEffectAsync(std::string effectKey, Creature*, std::span<Creature* const> targets, int32_t hitCount,
                                                  HitCallback onHit, const platform::async::CancellationToken&) {
    // Without effect objects every hit lands at once, on the living targets in list order.
    (void)effectKey;
    // The hits land inside this call, before the task is returned, and no token is consulted. This
    // is not a coroutine, so an exception that escapes here reaches the caller directly and not
    // through the task.
    EffectHits::ApplyOnHitFallback(targets, hitCount, onHit);
    return platform::async::Task<void>::CompletedTask();
}

platform::async::Task<SpiritCreature*> BattlePresentationFacet::InstantiateSpiritAsync(Vector3, platform::async::CancellationToken) {
    return platform::async::Task<SpiritCreature*>::FromResult(nullptr);
}

platform::async::Task<LoadedAnimatorOverride> BattlePresentationFacet::LoadAnimatorOverrideAsync(std::string, platform::async::CancellationToken) {
    // Completes with a default-constructed override, so having nothing to load is not a failure.
    co_return LoadedAnimatorOverride{};
}

platform::async::Task<void> BattlePresentationFacet::PlaySubjectEffectAsync(std::string effectKey, Creature* source, std::span<Creature* const> targets,
                                                         int32_t hitCount, HitCallback onHit, const platform::async::CancellationToken& ct,
                                                         const platform::async::CancellationToken&) {
    // Only ct is passed on; the second token has no effect here. The key and callback are moved
    // along, but targets is a view, so the caller's list must outlive its use by the effect.
    return PlayEffectAsync(std::move(effectKey), source, targets, hitCount, std::move(onHit), ct);
}

void BattlePresentationFacet::ReleaseEffectObject(platform::engine::GameObject& effectObject) {
    // Releasing an object whose destruction is already pending does nothing, so two release paths
    // may meet on one object while it still exists.
    if (!effectObject.IsDestroyPending()) effectObject.GetWorld().Destroy(effectObject);
}

platform::async::Task<void> BattlePresentationFacet::SpawnEffectAt(std::string, Vector3, float, platform::async::CancellationToken) {
    return platform::async::Task<void>::CompletedTask();
}

namespace {
// Every hit emits one: nobody may hear it, and then no event is filled in.
void EmitTakeDamage(IObserverService* observer, ::cb::tables::BattleTrigger type, int32_t damage, Creature* attacker) {
    // The null test comes first because MayHear is called on the observer itself.
    if (!observer || !observer->MayHear(type)) return;
    BattleTriggerEvent event;
    event.Type = type;
    event.Amount = damage;
    event.Source = attacker;
    observer->EmitBattleTrigger(event);
}
// The dynamic count LostHpPercent of the card count types.
constexpr int32_t kLostHpPercent = 7;
}  // namespace

void BattleStreamsFacet::EmitPlayerTakeDamage(int32_t damage, Creature* attacker) {
    EmitTakeDamage(Observer(), ::cb::tables::BattleTrigger::PlayerTakeDamage, damage, attacker);
}

void BattleStreamsFacet::EmitEnemyTakeDamage(int32_t damage, Creature* attacker) {
    EmitTakeDamage(Observer(), ::cb::tables::BattleTrigger::EnemyTakeDamage, damage, attacker);
}

void BattleStreamsFacet::EmitLostHpPercentChanged() {
    // The cast bypasses the enum's names, so the constant must change together with the count
    // type's number; the compiler would not notice a mismatch.
    if (IObserverService* observer = Observer()) observer->EmitDynamicCountChanged(static_cast<CardBhCountType>(kLostHpPercent));
}

platform::async::Task<IHpBar*> BattlePresentationFacet::CreateHpBar(platform::async::CancellationToken) {
    return platform::async::Task<IHpBar*>::FromResult(nullptr);
}

platform::async::Task<IBuffBar*> BattlePresentationFacet::CreateBuffBar(platform::async::CancellationToken) {
    return platform::async::Task<IBuffBar*>::FromResult(nullptr);
}

}  // namespace cb::domain
