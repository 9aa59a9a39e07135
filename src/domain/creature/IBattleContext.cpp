#include "domain/creature/IBattleContext.h"

#include <utility>

#include "domain/context/IObserverService.h"
#include "domain/creature/Creature.h"
#include "domain/creature/EffectHits.h"
#include "platform/base/IDisposable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::domain {

const IBattleContext::CreatureList& IBattleContext::AllyBuddies() const {
    static const CreatureList none;
    return none;
}

async::Task<IDamageFloating*> IBattleContext::CreateDamageFloating(Vector3, async::CancellationToken) {
    return async::Task<IDamageFloating*>::FromResult(nullptr);
}

async::Task<void> IBattleContext::PlayEffectAsync(std::string effectKey, Creature*, CreatureList targets, int32_t hitCount,
                                                  HitCallback onHit, async::CancellationToken) {
    // Without effect objects every hit lands at once, on the living targets in list order.
    (void)effectKey;
    EffectHits::ApplyOnHitFallback(targets, hitCount, onHit);
    return async::Task<void>::CompletedTask();
}

async::Task<SpiritCreature*> IBattleContext::InstantiateSpiritAsync(Vector3, async::CancellationToken) {
    return async::Task<SpiritCreature*>::FromResult(nullptr);
}

async::Task<LoadedAnimatorOverride> IBattleContext::LoadAnimatorOverrideAsync(std::string, async::CancellationToken) {
    co_return LoadedAnimatorOverride{};
}

async::Task<void> IBattleContext::PlaySubjectEffectAsync(std::string effectKey, Creature* source, CreatureList targets,
                                                         int32_t hitCount, HitCallback onHit, async::CancellationToken ct,
                                                         async::CancellationToken) {
    return PlayEffectAsync(std::move(effectKey), source, std::move(targets), hitCount, std::move(onHit), std::move(ct));
}

void IBattleContext::ReleaseEffectObject(engine::GameObject& effectObject) {
    if (!effectObject.IsDestroyPending()) effectObject.GetWorld().Destroy(effectObject);
}

async::Task<void> IBattleContext::SpawnEffectAt(std::string, Vector3, float, async::CancellationToken) {
    return async::Task<void>::CompletedTask();
}

namespace {
void EmitTakeDamage(IObserverService* observer, ::cb::tables::BattleTrigger type, int32_t damage, Creature* attacker) {
    if (!observer) return;
    BattleTriggerEvent event;
    event.Type = type;
    event.Amount = damage;
    event.Source = attacker;
    observer->EmitBattleTrigger(event);
}
// The dynamic count LostHpPercent of the card count types.
constexpr int32_t kLostHpPercent = 7;
}  // namespace

void IBattleContext::EmitPlayerTakeDamage(int32_t damage, Creature* attacker) {
    EmitTakeDamage(Observer(), ::cb::tables::BattleTrigger::PlayerTakeDamage, damage, attacker);
}

void IBattleContext::EmitEnemyTakeDamage(int32_t damage, Creature* attacker) {
    EmitTakeDamage(Observer(), ::cb::tables::BattleTrigger::EnemyTakeDamage, damage, attacker);
}

void IBattleContext::EmitLostHpPercentChanged() {
    if (IObserverService* observer = Observer()) observer->EmitDynamicCountChanged(static_cast<CardBhCountType>(kLostHpPercent));
}

async::Task<IHpBar*> IBattleContext::CreateHpBar(async::CancellationToken) {
    return async::Task<IHpBar*>::FromResult(nullptr);
}

async::Task<IBuffBar*> IBattleContext::CreateBuffBar(async::CancellationToken) {
    return async::Task<IBuffBar*>::FromResult(nullptr);
}

}  // namespace cb::domain
