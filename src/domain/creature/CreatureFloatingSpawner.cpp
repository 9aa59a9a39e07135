/*
 * Shows floating combat texts for a creature. The Spawn methods all go through Start, which raises
 * OnFloatingText and then, if the battle has damage floating, launches SpawnAsync without waiting
 * for it. SpawnAsync obtains the display object and fills it in. A null creature has no context,
 * so it gets neither event nor text.
 */
#include "domain/creature/CreatureFloatingSpawner.h"

#include <cmath>

#include "core/routines/TaskExtensions.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/ICameraController.h"
#include "domain/creature/IDamageFloating.h"

namespace cb::domain {

IBattleContext* CreatureFloatingSpawner::ResolveContext(const Creature* creature) {
    return creature ? creature->Context() : nullptr;
}

float CreatureFloatingSpawner::PerspectiveScale(const Creature* creature) {
    IBattleContext* context = ResolveContext(creature);
    ICameraController* camera = context ? context->Camera() : nullptr;
    // Without a live camera the factor is 1, which leaves the creature's own scale as the only
    // influence on the text size.
    if (!camera || !camera->IsAlive() || !creature) return 1.0f;
    return camera->WorldUiScale(creature->CenterPos());
}

float CreatureFloatingSpawner::FloatingScale(const Creature* creature) {
    // The absolute value keeps a creature flipped on the y axis from flipping its text: a scale of
    // -2 with a camera factor of 1.5 gives 3, not -3.
    const float worldY = creature ? std::fabs(creature->WorldScale().y) : 1.0f;
    return PerspectiveScale(creature) * worldY;
}

platform::async::Task<void> CreatureFloatingSpawner::SpawnAsync(Creature* creature, Text text, int32_t value, DamageKind kind) {
    IBattleContext* context = ResolveContext(creature);
    if (!context || !context->HasDamageFloating()) co_return;
    // Read off the creature before the wait: it may be gone when the object arrives.
    const Vector3 center = creature ? creature->CenterPos() : Vector3{};
    const float scale = FloatingScale(creature);
    const platform::async::CancellationToken token = creature ? creature->LifetimeToken() : platform::async::CancellationToken::None();
    IDamageFloating* floating = co_await context->CreateDamageFloating(center, token);
    if (!floating) co_return;
    floating->SetScale(scale);
    // The value matters only to damage, critical damage and heal, and the kind only to the first
    // two. The creature is not touched after the wait, since it may be gone.
    switch (text) {
        case Text::Damage: floating->SetDamage(value, kind); break;
        case Text::CriticalDamage: floating->SetCriticalDamage(value, kind); break;
        case Text::Heal: floating->SetHeal(value); break;
        case Text::Miss: floating->SetMiss(); break;
        case Text::HitFail: floating->SetHitFail(); break;
        case Text::Immune: floating->SetImmune(); break;
    }
}

namespace {
void Start(Creature* creature, CreatureFloatingSpawner::Text text, int32_t value, DamageKind kind) {
    // Raised before the check for damage floating, so listeners are told even in a battle that
    // draws no texts. They run inside the hit or heal that caused the text.
    if (creature) creature->OnFloatingText.Raise(*creature, text, value, kind);
    IBattleContext* context = CreatureFloatingSpawner::ResolveContext(creature);
    if (!context || !context->HasDamageFloating()) return;  // no task, no allocation
    core::TaskExtensions::FireAndLog(CreatureFloatingSpawner::SpawnAsync(creature, text, value, kind));
}
}  // namespace

void CreatureFloatingSpawner::SpawnDamage(Creature* target, int32_t damage, DamageKind kind) { Start(target, Text::Damage, damage, kind); }
void CreatureFloatingSpawner::SpawnCriticalDamage(Creature* target, int32_t damage, DamageKind kind) {
    Start(target, Text::CriticalDamage, damage, kind);
}
void CreatureFloatingSpawner::SpawnHeal(Creature* target, int32_t amount) { Start(target, Text::Heal, amount, DamageKind::Normal); }
// The 0 and Normal here, as for hit fail and immune, are not displayed, but OnFloatingText
// listeners do receive them.
void CreatureFloatingSpawner::SpawnMiss(Creature* target) { Start(target, Text::Miss, 0, DamageKind::Normal); }
void CreatureFloatingSpawner::SpawnHitFail(Creature* attacker) { Start(attacker, Text::HitFail, 0, DamageKind::Normal); }
void CreatureFloatingSpawner::SpawnImmune(Creature* target) { Start(target, Text::Immune, 0, DamageKind::Normal); }

}  // namespace cb::domain
