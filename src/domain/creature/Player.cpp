/*
 * Gives the hero its own behaviour on top of Creature: combat events are passed on to the run's
 * relics, and death leads to the battle's defeat. Spawn sets up the stat overrides, the evade and
 * HP relays and the base skins once the base spawn is done. The overrides for damage, buffs,
 * evasion and HP then start the matching relic hook, with the battle context taken anew on each
 * call. Death can be held back by a flag, in which case ResolveDeferredDeath settles it later from
 * the HP at that moment.
 */
#include "domain/creature/Player.h"

#include <algorithm>
#include <cmath>

#include "core/routines/TaskExtensions.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/ICameraController.h"
#include "domain/creature/RunRelicHooks.h"
#include "domain/creature/PlayerStatComposer.h"

namespace cb::domain {

namespace {
// The base part skins every hero spawns with: one list for all of them, never changed.
const std::vector<std::string>& BasePartSkinNames() {
    // Built on the first call and handed out by reference, so callers must not expect a list of
    // their own.
    static const std::vector<std::string> names{"01/01-00", "03/03-00"};
    return names;
}
}  // namespace

Player::Player(std::unique_ptr<ICreatureBuffList> buffList) : Creature(std::move(buffList)) {}

platform::async::Task<void> Player::Spawn(std::string displayName) {
    return ThenRun(Creature::Spawn(std::move(displayName)), [this] {
        BuffHandler().ClearAllForRestore();
        for (const StatOverride& entry : _statOverrides) entry.ChangeStats(*this);
        BuffHandler().HeardBy(this);
        // The relic relays: ahead of every handler, without a subscription, when nothing else
        // hears the events yet (a spawn's usual case), as the only ones subscribed would be;
        // else subscribed after the others, replacing the spawn before's.
        _evadeRelay.Dispose();
        // The old relay has to be disposed before this check; otherwise a respawn would count its
        // own earlier subscription as another listener. The HP relay below follows the same order.
        _hearsEvadeFirst = !OnEvade.HasSubscribers();
        if (!_hearsEvadeFirst) _evadeRelay = OnEvade.Subscribe([this] { HandleEvade(); });
        _hpRelicRelay.Dispose();
        _hearsHpChangedFirst = !OnHpChanged.HasSubscribers();
        if (!_hearsHpChangedFirst)
            _hpRelicRelay = OnHpChanged.Subscribe([this](float previous, float current) { OnChangedHp(previous, current); });
        ChangeToBaseSkins();
    });
}

// The base call comes first because LastApplyWasCritical is read after it. Derived hits and hits
// without a target start no relic hooks. On a critical hit the CriticalHit hooks start before the
// ApplyDamage ones, which receive the damageValue passed in here.
void Player::ApplyDamage(Creature* takeCreature, float damageValue, const IDamageCard* sourceCard, bool derived, DamageKind kind) {
    Creature::ApplyDamage(takeCreature, damageValue, sourceCard, derived, kind);
    IBattleContext* context = Context();
    if (derived || !takeCreature || !AnyRunRelic(context)) return;
    FirstHearerToken<Creature> token(*this);
    if (LastApplyWasCritical())
        ForEachRunRelic(context, RelicHook::CriticalHit, [&](IRelicHooks& relic) { return relic.ExecuteCriticalHit(takeCreature, context, token()); });
    ForEachRunRelic(context, RelicHook::ApplyDamage,
                    [&](IRelicHooks& relic) { return relic.ExecuteApplyDamage(takeCreature, damageValue, context, token()); });
}

// Indirect damage, such as that from HpDecrease, still shakes the camera but reaches neither the
// relics nor the cards' and battle's damage events.
void Player::TakeDamage(Creature* applyCreature, int32_t damage, bool isCritical, bool indirect, DamageKind kind) {
    Creature::TakeDamage(applyCreature, damage, isCritical, indirect, kind);
    IBattleContext* context = Context();
    if (context && context->Camera()) context->Camera()->Shake(true);
    if (indirect) return;
    FirstHearerToken<Creature> token(*this);
    ForEachRunRelic(context, RelicHook::TakeDamage, [&](IRelicHooks& relic) { return relic.ExecuteTakeDamage(applyCreature, damage, context, token()); });
    if (context) {
        context->RaiseCardsTakeDamage();
        context->EmitPlayerTakeDamage(damage, applyCreature);
    }
}

void Player::OnApplyBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) {
    IBattleContext* context = Context();
    FirstHearerToken<Creature> token(*this);
    ForEachRunRelic(context, RelicHook::PlayerBuffApply,
                    [&](IRelicHooks& relic) { return relic.ExecutePlayerBuffApply(buff, useCreature, takeCreature, context, token()); });
}

void Player::OnTakeBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) {
    IBattleContext* context = Context();
    FirstHearerToken<Creature> token(*this);
    ForEachRunRelic(context, RelicHook::PlayerBuffTake,
                    [&](IRelicHooks& relic) { return relic.ExecutePlayerBuffTake(buff, useCreature, takeCreature, context, token()); });
}

void Player::HandleEvade() {
    IBattleContext* context = Context();
    FirstHearerToken<Creature> token(*this);
    ForEachRunRelic(context, RelicHook::Evasion, [&](IRelicHooks& relic) { return relic.ExecuteEvasion(context, token()); });
}

// Relics get the new HP only. The lost-HP event follows them and is raised even if no relic hears
// the change.
void Player::OnChangedHp(float, float current) {
    IBattleContext* context = Context();
    if (!context) return;
    FirstHearerToken<Creature> token(*this);
    ForEachRunRelic(context, RelicHook::ChangedHp, [&](IRelicHooks& relic) { return relic.ExecuteChangedHp(current, context, token()); });
    context->EmitLostHpPercentChanged();
}

// The dying event goes out before the check, so a handler that brings HP back to 1 or more also
// prevents the defeat.
void Player::Death() {
    if (IBattleContext* context = Context()) context->EmitPlayerDying(context->CurrentChapterDungeonCode());
    // A tutorial watching the dying trigger may have postponed the death meanwhile.
    if (_deathDeferred || CurrentHp() >= 1.0f) return;
    DefeatAfterDeath();
}

void Player::DefeatAfterDeath() {
    BaseDeath();
    if (IBattleContext* context = Context()) context->HandleDefeat();
}

// Clearing the flag first makes a repeated call do nothing. If HP was raised to 1 or more in the
// meantime, for example by Resurrect, no defeat follows.
void Player::ResolveDeferredDeath() {
    if (!_deathDeferred) return;
    _deathDeferred = false;
    if (CurrentHp() < 1.0f) DefeatAfterDeath();
}

void Player::Resurrect(int32_t targetHp) {
    // The inner max keeps the upper bound at 1 or more, as std::clamp is undefined when the bounds
    // cross. With a maximum of 80, a target of 200 gives 80 and a target of 0 gives 1.
    const int32_t whole = TruncateToInt(MaxHp());
    HpHandler().SetHp(static_cast<float>(std::clamp(targetHp, 1, std::max(1, whole))));
}

void Player::HpDecrease(Creature* applyCreature, Creature* takeCreature, float value) {
    if (!takeCreature) return;
    // value is a percentage of the target's maximum HP, not its current HP: 25 with a maximum of
    // 90 is 22.5, which becomes 22.
    const int32_t amount = TruncateToInt(value * 0.01f * takeCreature->MaxHp());
    takeCreature->TakeDamage(applyCreature, amount, false, true, DamageKind::Normal);
}

// The key is taken by value so that the coroutine owns it across the wait.
platform::async::Task<void> Player::CenterEffect(std::string effectKey) {
    if (effectKey.empty()) co_return;
    IBattleContext* context = Context();
    if (!context) co_return;
    co_await context->SpawnEffectAt(std::move(effectKey), CenterPos(), VisualScaleMultiplier(), LifetimeToken());
}

const std::vector<std::string>& Player::CurrentSkinNames() const { return _baseSkins ? BasePartSkinNames() : _currentSkinNames; }

void Player::ChangeSkins(std::vector<std::string> names) {
    SetSkinNames(std::move(names));
    // Reads the member because names has been moved from by now.
    if (IAnimatorAniController* controller = AniController()) controller->ApplySkins(_defaultSkinName, _currentSkinNames);
}

void Player::ChangeToBaseSkins() {
    // Set even without a controller, so CurrentSkinNames reports the base list either way.
    _baseSkins = true;
    if (IAnimatorAniController* controller = AniController()) controller->ApplySkins(_defaultSkinName, BasePartSkinNames());
}

void Player::UpdateUserData() {
    // The stats are composed before the event is raised, so its listeners read the updated values.
    PlayerStatComposer::ApplyUserStats(GetStats());
    OnUpdateUserStats.Raise();
}

}  // namespace cb::domain
