#pragma once
// The base of every combatant on the battlefield (hero, enemies, buddies, spirits): its stats,
// HP, shield, damage reservations, preview marks, buff list, state stack and events, the
// resolution of every hit (ApplyDamage on the attacker, TakeDamage on the target), and its life
// from spawn to destroy. A plain object: what it shows leaves through its view ports
// (CreatureView) and its battle (IBattleContext).
//
// Lifetime: the battle owns its creatures. Destroy raises OnDestroy, disposes the stats, ends
// every wait tied to the creature (LifetimeToken) and asks the battle to remove the creature,
// which frees it only at the end of the frame: a creature can be destroyed inside its own hit
// resolution, and the rest of that resolution still runs on it. Keep an engine::Ref<Creature>
// to learn later whether it is gone. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/helpers/Color.h"
#include "domain/creature/CreatureAnimationHandler.h"
#include "domain/creature/CreatureAnimationMap.h"
#include "domain/creature/CreatureHpHandler.h"
#include "domain/creature/CreatureShieldHandler.h"
#include "domain/creature/CreatureState.h"
#include "domain/creature/CreatureView.h"
#include "domain/creature/DamageKind.h"
#include "domain/creature/FloatingText.h"
#include "domain/creature/ICombatant.h"
#include "domain/creature/ICreatureBuffList.h"
#include "domain/creature/RTDHandler.h"
#include "domain/creature/Stats.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace cb::domain {

class IDamageCard;
class IHpBar;
class IBuffBar;
class Enemy;
class Player;
class BuddyCreature;
class SpiritCreature;

class Creature : public platform::engine::Object, public ICombatant {
public:
    // A creature without a buff list holds an empty one.
    explicit Creature(std::unique_ptr<ICreatureBuffList> buffList = nullptr);
    ~Creature() override;
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;

    // A number of its own, never reused within the process (preview-mark keys end with it).
    int64_t InstanceId() const { return _instanceId; }
    // The name passed to Spawn (an enemy shows its localized name instead).
    virtual std::string DisplayName() const { return _displayName; }

    // ---- life cycle
    // Hands in the battle (the battle stage's dependency container calls it first).
    void Construct(IBattleContext* context) { _context = context; }
    // Binds the presentation ports; call before Initialize.
    void SetView(const CreatureView& view) { _view = view; }
    const CreatureView& View() const { return _view; }
    // Once per creature: animation handler, shield owner, buff list (only with a battle),
    // reservations. Later calls return at once.
    virtual void Initialize();
    // Builds the stats from the current stat definitions, the HP handler and the bars; raises
    // OnSpawn. The kinds set their own stat values after this base spawn.
    virtual platform::async::Task<void> Spawn(std::string displayName);
    // Each frame: the current state's update.
    virtual void Update();
    virtual platform::async::Task<void> SpawnHpBar();
    virtual platform::async::Task<void> SpawnBuffBar();
    // Spawns the bars that are missing (the hero's revive).
    platform::async::Task<void> RespawnBars();
    void NotifyBarReleased(const IHpBar* bar);
    void NotifyBarReleased(const IBuffBar* bar);
    virtual void SetOverheadUiVisible(bool visible);
    // Dying mark, HP 0, reservations cleared, the log's death line, OnDeath, death state.
    // A second call while dying does nothing.
    virtual void Death();
    // OnDestroy, stats disposed, waits ended, the battle asked to remove the creature. A second
    // call does nothing.
    virtual void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    // Whether the creature fights on the enemies' side (the buffs it casts count as the
    // enemies'); the enemy kind overrides it.
    virtual bool IsEnemyCreature() const { return false; }
    // A buff this creature's list applied (as caster) or took (as receiver), heard once the list
    // names this creature its hearer (ICreatureBuffList::HeardBy); nothing by default.
    virtual void HearListApplyBuff(Buff&, Creature*, Creature*) {}
    virtual void HearListTakeBuff(Buff&, Creature*, Creature*) {}
    // This creature as the class it is, null when it is not that class: what a dynamic_cast
    // answers, for the price of one virtual call on the round's hot paths. Each class answers for
    // itself (and its subclasses), so a creature that only claims a kind answers null.
    virtual Enemy* AsEnemy() noexcept { return nullptr; }
    virtual Player* AsPlayer() noexcept { return nullptr; }
    virtual BuddyCreature* AsBuddy() noexcept { return nullptr; }
    virtual SpiritCreature* AsSpirit() noexcept { return nullptr; }
    const Enemy* AsEnemy() const noexcept { return const_cast<Creature*>(this)->AsEnemy(); }
    const Player* AsPlayer() const noexcept { return const_cast<Creature*>(this)->AsPlayer(); }
    const BuddyCreature* AsBuddy() const noexcept { return const_cast<Creature*>(this)->AsBuddy(); }
    const SpiritCreature* AsSpirit() const noexcept { return const_cast<Creature*>(this)->AsSpirit(); }
    // Cancelled by Destroy (and when the creature is freed).
    platform::async::CancellationToken LifetimeToken() const { return _lifetime.Token(); }
    void ApplyPercentBonuses();

    // ---- ICombatant
    // Final, as no kind of creature answers these otherwise: a hit reads them several times,
    // and through a creature they are then plain member reads, not virtual calls.
    Stats* GetStats() const final { return _stats.get(); }
    ICreatureBuffList& BuffHandler() const final { return *_buffHandler; }
    CreatureShieldHandler& ShieldHandler() const final { return _shieldHandler; }
    IBattleContext* Context() const final { return _context; }
    bool IsAlive() const override { return _hpHandler.CurrentHp() >= 1.0f; }
    float MaxHp() const override { return _hpHandler.MaxHp(); }
    float CurrentHp() const override { return _hpHandler.CurrentHp(); }
    float GetShieldTakenMultiplier() const override;
    void ChangeHp(float delta) override { _hpHandler.ChangeHp(delta); }
    Creature* AsCreature() noexcept final { return this; }

    // ---- reads
    CreatureHpHandler& HpHandler() const { return _hpHandler; }
    RTDHandler& GetRTDHandler() const { return _rtdHandler; }
    CreatureHandler& GetCreatureHandler() const { return _creatureHandler; }
    IAnimatorAniController* AniController() const { return _animationHandler.AniController(); }
    IBoxCollider2D* BoxCollider() const { return _view.Collider; }
    IViewTransform* VisualTransform() const { return _view.Visual; }
    float HpBarScale() const { return _hpBarScale; }
    void SetHpBarScale(float scale) { _hpBarScale = scale; }
    IHpBar* HpBar() const { return _hpBar; }
    IBuffBar* BuffBar() const { return _buffBar; }
    bool IsDying() const { return _isDying; }
    float VisualScaleMultiplier() const { return _visualScaleMultiplier; }
    // Current over maximum HP x 100 (0 without a maximum).
    float HpValue() const { return _hpHandler.HpPercent(); }
    // Current HP minus every reserved damage is still 1 or more.
    bool IsReserveAlive() const;
    float HealReduction() const { return _hpHandler.HealReduction(); }
    void SetHealReduction(float value) { _hpHandler.SetHealReduction(value); }
    int32_t TotalMarkDamage() const { return _hpHandler.TotalMarkDamage(); }
    int32_t TotalMarkShield() const;
    // The collider's size and offset times the object's world scale (zero without a collider).
    Vector2 BoxSize() const;
    Vector2 BoxOffset() const;
    // World position plus BoxOffset in x and y.
    Vector3 CenterPos() const;
    // World position with x moved by BoxOffset.x only.
    Vector3 CenterFloorPos() const;
    Vector3 WorldPosition() const;
    // The object's world scale ((1, 1, 1) without a view).
    Vector3 WorldScale() const;
    Vector2 BaseBoxSize();
    Vector2 BaseBoxOffset();
    Vector3 BaseVisualLocalScale();
    core::Color VisualTint() const { return _animationHandler.GetVisualTint(); }
    // 1 - the held weaken's reduce percent x 0.01, clamped to 0..1; 1 without one.
    float GetCardAttackMultiplier() const;

    // ---- HP
    void SetCurrentHp(float value) { _hpHandler.SetHp(value); }

    // ---- hits (see CreatureDamage.cpp)
    // Resolves one hit on the target: hit and evasion rolls, card and relic multipliers, the
    // attack formula, a critical roll, the target's TakeDamage, the log, the reservation, and
    // the attacker's OnApplyDamage (on every path, misses included). A derived hit (a thorn
    // reflection) cannot be critical, is not logged and lands as an indirect hit.
    virtual void ApplyDamage(Creature* takeCreature, float damageValue, const IDamageCard* sourceCard = nullptr,
                             bool derived = false, DamageKind kind = DamageKind::Normal);
    // Takes damage that already passed the attacker's formula: mitigation, damage floor,
    // shield, HP, the number, sound and haptic, OnTakeDamage, blink and hit motion.
    virtual void TakeDamage(Creature* applyCreature, int32_t damage, bool isCritical, bool indirect, DamageKind kind);
    // This creature's attack formula for a raw value (no card, relic or critical).
    int32_t GetDamage(float damageValue) const;
    // This creature's taken-damage formula (no shield, no floor).
    int32_t GetTakeDamage(int32_t damage) const;
    void SuppressNextFloatingText() { _suppressNextFloatingText = true; }
    // Hits may leave no less than minRemainHp (0: no floor).
    void SetDamageFloor(int32_t minRemainHp) { _damageFloor = minRemainHp; }
    void ClearDamageFloor() { _damageFloor = 0; }
    int32_t DamageFloor() const { return _damageFloor; }
    int32_t LastTakenDamage() const { return _lastTakenDamage; }
    void SetLastTakenDamage(int32_t value) { _lastTakenDamage = value; }
    bool LastApplyWasCritical() const { return _lastApplyWasCritical; }
    // A hit the caller has just worked out (the attack formula with the card's and the run's
    // multipliers, before the target's reductions and a critical) with nothing changed since:
    // this creature's next ApplyDamage takes it when it is that hit (the target, card and value
    // the same) instead of working it out again. Every ApplyDamage forgets it, as does Forget.
    // taken: what the target's reductions make of that damage, worked out with it; the hit then
    // lands it as it is unless a critical changes the damage.
    void KeepResolvedHit(const Creature* target, const IDamageCard* card, float damageValue, int32_t damage) {
        _keptHit = {target, card, damageValue, damage};
    }
    void KeepResolvedHit(const Creature* target, const IDamageCard* card, float damageValue, int32_t damage, int32_t taken) {
        _keptHit = {target, card, damageValue, damage, taken, true};
    }
    void ForgetResolvedHit() { _keptHit = {}; }

    // ---- preview marks
    void SetMarkDamage(std::string_view key, int32_t damage, bool sliderOnly) { _hpHandler.SetMarkDamage(key, damage, sliderOnly); }
    void AddMarkDamage(std::string_view key, int32_t damage, bool sliderOnly) { _hpHandler.AddMarkDamage(key, damage, sliderOnly); }
    void AddSourcedMarkDamage(std::string_view key, int64_t sourceId, int32_t damage, bool sliderOnly) {
        _hpHandler.AddSourcedMarkDamage(key, sourceId, damage, sliderOnly);
    }
    int32_t GetMarkDamageFrom(const Creature* source) const;
    void ClearMarkDamage(std::string_view key) { _hpHandler.ClearMarkDamage(key); }
    void ClearAllMarkDamage() { _hpHandler.ClearAllMarkDamage(); }
    void AddMarkShield(std::string_view key, int32_t amount);
    void SetMarkShield(std::string_view key, int32_t amount);
    // Asked for every creature on each hand mode change; most hold no shield mark.
    void ClearMarkShield(std::string_view key) {
        if (!_markShieldMap.empty()) EraseMarkShield(key);
    }
    void ClearAllMarkShield();
    // Whether any damage or shield mark is set: clearing marks of a creature without one does nothing.
    bool HasAnyMark() const { return _hpHandler.HasMarkDamage() || !_markShieldMap.empty(); }

    // ---- visuals
    // Sets the guard trigger once per engine frame while alive; true when it did.
    bool PlayGuardMotion();
    void ApplyAnimatorOverride(std::shared_ptr<void> overrideController, std::unique_ptr<IDisposable> handle);
    void RestoreShadowColor() { _animationHandler.RestoreShadowColor(); }
    void SetVisualTint(const core::Color& color) { _animationHandler.SetVisualTint(color); }
    void Blink() { _animationHandler.Blink(); }
    // Sets the authored collider box and captures the base values again.
    void ApplyColliderShape(Vector2 size, Vector2 offset);
    // Scales the visual and the collider from their base values.
    void ApplyVisualScale(float multiplier);
    void CaptureBaseScaleIfNeeded();

    // ---- states
    std::shared_ptr<CreatureIdle> IdleState;
    std::shared_ptr<CreatureAttack> AttackState;
    std::shared_ptr<CreatureBuff> BuffState;
    std::shared_ptr<CreatureDeath> DeathState;
    std::shared_ptr<CreatureSummon> SummonState;
    // Trigger names; the shared default unless the spawner gives the enemy's own.
    std::shared_ptr<const CreatureAnimationMap> AnimationMap = CreatureAnimationMap::Default();

    // ---- events
    Event<Creature&> OnSpawn;
    // (attacker, target, raw damage value): raised by the attacker after every ApplyDamage.
    Event<Creature&, Creature&, float> OnApplyDamage;
    // (receiver, attacker or null, damage, indirect): raised by the receiver when a hit lands.
    Event<Creature&, Creature*, int32_t, bool> OnTakeDamage;
    Event<Creature&> OnDeath;
    Event<Creature&> OnDestroy;
    Event<> OnEvade;
    Event<float, float> OnHpChanged;            // (previous, current)
    Event<float, float> OnShieldChanged;        // (previous, current)
    Event<float, float> OnMaxHpChanged;         // (maximum, current)
    Event<int32_t, int32_t> OnMarkDamageChanged;  // (sliderTotal, textTotal)
    Event<int32_t> OnMarkShieldChanged;         // (total)
    Event<Buff&, Creature*, Creature*> OnTakeBuff;
    Event<Buff&> OnEndBuff;
    Event<Buff&, int32_t> OnChangeStackBuff;
    Event<Buff&> OnCrashBuff;
    // (creature, text, value, kind): every floating text the creature shows, raised whether or
    // not its battle makes text objects, so a stage that only watches the battle shows the same
    // texts. Watching it changes nothing of the creature, hence mutable.
    mutable Event<Creature&, FloatingText, int32_t, DamageKind> OnFloatingText;
    // OnEvade, its first hearer included.
    void RaiseEvade() {
        if (_hearsEvadeFirst) HearEvadeFirst();
        OnEvade.Raise();
    }

protected:
    // The creature's rule on an HP change: a rise to 1 or more while dying revives; a fall
    // below 1 while not dying runs Death; then OnHpChanged.
    void OnHandlerHpChanged(float previous, float current);
    // Whether this creature is the hero (the relic multipliers apply to its hits only).
    virtual bool IsPlayerCreature() const { return false; }
    // A subclass's own hearer of OnEvade, respectively OnHpChanged, run ahead of the event's
    // handlers while its flag below is set: where a handler it subscribed before any other would
    // run, without the subscription (the hero's, on every spawn).
    virtual void HearEvadeFirst() {}
    virtual void HearHpChangedFirst(float /*previous*/, float /*current*/) {}
    bool _hearsEvadeFirst = false;
    bool _hearsHpChangedFirst = false;
    void BaseDeath();
    // Runs rest once task has ended well: at once, without a coroutine frame, when it already
    // has (a spawn in a battle without a view), else after waiting for it. A failure of task or
    // a throw of rest ends the returned task, as in a coroutine that awaits task, then runs rest.
    template <class Rest>
    static platform::async::Task<void> ThenRun(platform::async::Task<void> task, Rest rest);
    void RefreshMarkShield();
    void EraseMarkShield(std::string_view key);

    friend class CreatureHpHandler;
    friend class CreatureShieldHandler;
    friend class DamageResolution;

    IBattleContext* _context = nullptr;
    std::unique_ptr<Stats> _stats;
    // The handlers are the creature's alone, so plain members (no heap block each); mutable
    // because the const getters hand them out for change.
    mutable CreatureHandler _creatureHandler;
    std::unique_ptr<ICreatureBuffList> _buffHandler;
    CreatureView _view;
    float _hpBarScale = 1.0f;
    mutable RTDHandler _rtdHandler;
    std::map<std::string, int32_t, std::less<>> _markShieldMap;
    bool _lastApplyWasCritical = false;
    struct KeptHit {
        const Creature* Target = nullptr;
        const IDamageCard* Card = nullptr;
        float DamageValue = 0.0f;
        int32_t Damage = 0;
        int32_t Taken = 0;
        bool HasTaken = false;
    };
    KeptHit _keptHit;
    // What the next TakeDamage of this creature takes for a damage, handed by the ApplyDamage
    // that calls it with a kept hit's reductions already worked out; it holds only for that call.
    struct KeptTake {
        int32_t Damage = 0;
        int32_t Taken = 0;
        bool Set = false;
    };
    KeptTake _keptTake;
    bool _isDying = false;
    std::string _displayName;
    bool _suppressNextFloatingText = false;
    int32_t _damageFloor = 0;
    int64_t _lastGuardMotionFrame = -1;
    CreatureAnimationHandler _animationHandler;
    mutable CreatureShieldHandler _shieldHandler;
    mutable CreatureHpHandler _hpHandler;
    Vector2 _baseBoxSize{};
    Vector2 _baseBoxOffset{};
    Vector3 _baseVisualLocalScale{1, 1, 1};
    bool _baseCaptured = false;
    float _visualScaleMultiplier = 1.0f;
    bool _initialized = false;
    IHpBar* _hpBar = nullptr;
    IBuffBar* _buffBar = nullptr;
    int32_t _lastTakenDamage = 0;
    bool _destroyed = false;
    int64_t _instanceId = 0;
    platform::async::CancellationTokenSource _lifetime;
    // The shield stat's relay, replaced (never doubled) by a repeated Spawn.
    Subscription _shieldRelay;
    void RelayShieldChange(float current, float previous);

    // Spawn's end once the bars are there: the shield relay, the dying mark cleared, OnSpawn.
    void FinishSpawn();
    platform::async::Task<void> FinishSpawnAfterBars(platform::async::Task<void> hpBar, platform::async::Task<void> buffBar);
    template <class Rest>
    static platform::async::Task<void> AwaitThenRun(platform::async::Task<void> task, Rest rest);
};

template <class Rest>
platform::async::Task<void> Creature::ThenRun(platform::async::Task<void> task, Rest rest) {
    if (!task.IsCompletedSuccessfully()) return AwaitThenRun(std::move(task), std::move(rest));
    try {
        rest();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
    return platform::async::Task<void>::CompletedTask();
}

template <class Rest>
platform::async::Task<void> Creature::AwaitThenRun(platform::async::Task<void> task, Rest rest) {
    co_await std::move(task);
    rest();
}

}  // namespace cb::domain
