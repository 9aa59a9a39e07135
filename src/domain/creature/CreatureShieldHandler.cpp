/*
 * Adds to, spends and clears a shield that lives in the owner's Shield stat, and answers a rise of
 * that stat with sound and effect. AddShield and ProcessShieldDamage only write the stat's default
 * value; the feedback belongs to OnShieldStatChanged, which takes the stat's old and new value.
 * The two sides share one flag, which lets AddShieldAsync play the effect itself and wait for it.
 */
#include "domain/creature/CreatureShieldHandler.h"

#include "core/routines/TaskExtensions.h"
#include "core/stat/Stat.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/creature/Stats.h"

namespace cb::domain {

namespace {
// Looked up anew on each call, so stats the owner swaps in later are used at once.
core::Stat* ShieldStat(ICombatant* owner) {
    Stats* stats = owner ? owner->GetStats() : nullptr;
    return stats ? stats->shieldStat : nullptr;
}
}  // namespace

void CreatureShieldHandler::Initialize(Creature& owner) {
    _owner = &owner;
    _ownerCreature = &owner;
}

// An owner given only as a combatant holds a shield as well, but its gains are not logged and make
// no sound or effect.
void CreatureShieldHandler::Initialize(ICombatant& owner) {
    _owner = &owner;
    _ownerCreature = nullptr;
}

float CreatureShieldHandler::Shield() const {
    const core::Stat* stat = ShieldStat(_owner);
    return stat ? stat->Value() : 0.0f;
}

float CreatureShieldHandler::AddShield(float amount, ICombatant* granter, bool suppressAutoVfx) {
    if (!_owner) return 0;
    if (amount <= 0 || !_owner->IsAlive()) return 0;
    // A gain of 10 with a multiplier of 0.5 adds 5; a multiplier of 0 ends here, before any guard
    // motion or log entry.
    amount = amount * _owner->GetShieldTakenMultiplier();
    if (amount <= 0) return 0;
    core::Stat* stat = ShieldStat(_owner);
    // Without a Shield stat nothing can hold the shield: nothing was added.
    if (!stat) return 0;
    // The flag covers only a change reported during this write. It is cleared again afterwards
    // because a write that reports no rise would otherwise silence the effect of the next gain.
    _suppressNextAutoVfx = suppressAutoVfx;
    stat->SetDefaultValue(stat->DefaultValue() + amount);
    _suppressNextAutoVfx = false;
    if (Creature* creature = granter ? granter->AsCreature() : nullptr) creature->PlayGuardMotion();
    IBattleContext* context = _owner->Context();
    if (context && context->Log() && _ownerCreature) context->Log()->RecordShieldGained(*_ownerCreature, RoundHalfEven(amount));
    return amount;
}

platform::async::Task<void> CreatureShieldHandler::AddShieldAsync(float amount, ICombatant* granter, platform::async::CancellationToken ct) {
    if (!_owner || !_owner->IsAlive() || amount <= 0) co_return;
    const float added = AddShield(amount, granter, true);
    if (added > 0 && _ownerCreature && _ownerCreature->Context()) co_await PlayShieldEffect(ct);
}

void CreatureShieldHandler::OnShieldStatChanged(float current, float previous) {
    // Damage and clearing lower the value and so stay silent.
    if (!(current > previous)) return;
    IBattleContext* context = _ownerCreature ? _ownerCreature->Context() : nullptr;
    if (context) context->PlaySfx("sfx_shield_effect");
    if (!_suppressNextAutoVfx) {
        // Without a shield effect to play no task is started (and nothing allocated).
        const IInGameEffectSettings* settings = context ? context->EffectSettings() : nullptr;
        if (_ownerCreature && settings && !settings->ShieldRef().empty())
            core::TaskExtensions::FireAndLog(PlayShieldEffect(_ownerCreature->LifetimeToken()));
    } else {
        _suppressNextAutoVfx = false;
    }
}

platform::async::Task<void> CreatureShieldHandler::PlayShieldEffect(platform::async::CancellationToken ct) {
    Creature* owner = _ownerCreature;
    IBattleContext* context = owner ? owner->Context() : nullptr;
    if (!owner || !context) co_return;
    const IInGameEffectSettings* settings = context->EffectSettings();
    // The copy lives in the coroutine's frame, so the key stays valid for as long as the effect is
    // awaited.
    const std::string key = settings ? std::string(settings->ShieldRef()) : std::string();
    if (key.empty()) co_return;  // no effect to play
    Creature* const targets[] = {owner};
    co_await context->PlayEffectAsync(key, owner, targets, 1, IBattleContext::HitCallback{}, ct);
}

// With a default value of 8 and no bonus, damage 5 leaves 3 and returns 0, while damage 12 empties
// the shield and returns 4 for the caller to take from HP.
float CreatureShieldHandler::ProcessShieldDamage(int32_t damage) {
    core::Stat* stat = ShieldStat(_owner);
    const float d = static_cast<float>(damage);
    if (!stat) return d;
    const float s = stat->Value();
    if (s >= d) {
        stat->SetDefaultValue(stat->DefaultValue() - d);
        return 0.0f;
    }
    if (s > 0) {
        stat->SetDefaultValue(stat->DefaultValue() - s);
        return d - s;
    }
    return d;
}

void CreatureShieldHandler::ClearShield() {
    // Only the default value is reset; bonuses on the stat are left as they are.
    if (core::Stat* stat = ShieldStat(_owner)) stat->SetDefaultValue(0.0f);
}

}  // namespace cb::domain
