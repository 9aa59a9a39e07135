// The resolution of one hit, from the attacker's rolls to the target's HP (Creature's
// ApplyDamage, TakeDamage, GetDamage and GetTakeDamage). Either creature may be destroyed
// part-way (a killing blow whose death motion ends at once, a reflection that kills the
// attacker): the battle frees a destroyed creature only at the end of the frame, so the steps
// after it still run on valid memory, and every read copes with disposed stats.

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/sceneutils/HapticHelper.h"
#include "core/stat/Stat.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/Creature.h"
#include "domain/creature/CreatureDamageCalculator.h"
#include "domain/creature/CreatureFloatingSpawner.h"
#include "domain/creature/CreatureHitChecker.h"
#include "domain/creature/DamageContext.h"
#include "domain/creature/DamageResolution.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"

namespace cb::domain {

void Creature::ApplyDamage(Creature* takeCreature, float damageValue, const IDamageCard* sourceCard, bool derived,
                           DamageKind kind) {
    const KeptHit kept = std::exchange(_keptHit, KeptHit{});
    if (!takeCreature || takeCreature->IsDestroyed()) return;
    Creature& target = *takeCreature;
    if (!derived) _lastApplyWasCritical = false;

    // The attacker's battle random serves its hit and critical rolls, and the target's evasion
    // roll when the target is of the same battle (as every target is but in a test's setup).
    BattleRandom& random = CreatureHitChecker::RandomOf(*this);
    const auto evasionRandom = [&]() -> BattleRandom& {
        return target.Context() == Context() ? random : CreatureHitChecker::RandomOf(target);
    };
    if (!CreatureHitChecker::CheckHit(GetStats(), random)) {
        if (sourceCard) target.GetRTDHandler().Release(sourceCard);
        CreatureFloatingSpawner::SpawnHitFail(this);
    } else if (CreatureHitChecker::CheckEvasion(target.GetStats(), evasionRandom())) {
        if (sourceCard) target.GetRTDHandler().Release(sourceCard);
        CreatureFloatingSpawner::SpawnMiss(&target);
        target.RaiseEvade();
    } else {
        const DamageContext context{this, &target, sourceCard, Context(), damageValue};
        const bool keptFits = kept.Target == &target && kept.Card == sourceCard && kept.DamageValue == damageValue;
        int32_t damage = keptFits ? kept.Damage : DamageResolution::Resolve(context);
        bool critical = false;
        if (!derived && CreatureHitChecker::CheckCritical(GetStats(), random)) {
            damage = CreatureDamageCalculator::ApplyCritical(*this, damage);
            _lastApplyWasCritical = true;
            critical = true;
        }
        // The target's reductions of a kept hit were worked out with it: its TakeDamage takes
        // them as they are, unless a critical changed the damage. They hold for that call only.
        if (keptFits && kept.HasTaken && !critical) target._keptTake = {damage, kept.Taken, true};
        target.TakeDamage(this, damage, critical, derived, kind);
        target._keptTake = {};
        if (!derived) {
            if (IBattleContext* battle = Context())
                if (IBattleLogService* log = battle->Log()) log->RecordDamage(*this, target, sourceCard, target.LastTakenDamage());
        }
        if (sourceCard) target.GetRTDHandler().Release(sourceCard);
    }
    _buffHandler->HolderAppliedDamage(target, damageValue);
    OnApplyDamage.Raise(*this, target, damageValue);
}

void Creature::TakeDamage(Creature* applyCreature, int32_t damage, bool isCritical, bool indirect, DamageKind kind) {
    const KeptTake keptTake = std::exchange(_keptTake, KeptTake{});
    int32_t d = keptTake.Set && keptTake.Damage == damage ? keptTake.Taken : GetTakeDamage(damage);
    if (_damageFloor >= 1) {
        const int32_t h = RoundHalfEven(CurrentHp());
        const int32_t allowed = std::max(h - _damageFloor, 0);
        d = std::min(d, allowed);
        if (d <= 0) {
            d = 0;
            _suppressNextFloatingText = true;  // no "0" over a capped hit
        }
    }
    _lastTakenDamage = d;

    const core::Stat* shield = _stats ? _stats->shieldStat : nullptr;
    const bool shieldWasUp = shield && shield->Value() > 0;
    // Without a shield up a hit of some damage passes it whole: the handler is asked only when
    // there is one, or for a hit of none.
    const float rest = shieldWasUp || d <= 0 ? _shieldHandler.ProcessShieldDamage(d) : static_cast<float>(d);
    // A fall below 1 runs Death inside this call, so OnDeath comes before the steps below.
    if (rest > 0) _hpHandler.TakeHpDamage(rest);

    if (_suppressNextFloatingText) {
        _suppressNextFloatingText = false;
    } else if (isCritical) {
        CreatureFloatingSpawner::SpawnCriticalDamage(this, d, kind);
    } else {
        CreatureFloatingSpawner::SpawnDamage(this, d, kind);
    }
    // Views of known length: a choice between two plain literals is a pointer, measured anew every hit.
    static constexpr std::string_view kCriticalSfx = "sfx_hero_attack_critical";
    static constexpr std::string_view kHitSfx = "sfx_common_hit_1";
    if (IBattleContext* battle = Context()) battle->PlaySfx(isCritical ? kCriticalSfx : kHitSfx);
    core::HapticHelper::LightImpactThrottled();

    _buffHandler->HolderTookDamage(applyCreature, d, indirect);
    OnTakeDamage.Raise(*this, applyCreature, d, indirect);
    _animationHandler.Blink();
    if (IsAlive() && AnimationMap) {
        const std::string& trigger = shieldWasUp && !AnimationMap->Guard().empty() ? AnimationMap->Guard() : AnimationMap->Hit();
        if (!trigger.empty())
            if (IAnimatorAniController* controller = AniController()) controller->SetTrigger(trigger);
    }
    _hpHandler.RefreshMarkDamageIfAny();
}

int32_t Creature::GetDamage(float damageValue) const { return CreatureDamageCalculator::GetDamage(*this, damageValue); }

int32_t Creature::GetTakeDamage(int32_t damage) const { return CreatureDamageCalculator::GetTakeDamage(*this, damage); }

}  // namespace cb::domain
