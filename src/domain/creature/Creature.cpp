#include "domain/creature/Creature.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "core/stat/Stat.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/creature/IOverheadBars.h"
#include "domain/creature/StatCatalog.h"
#include "platform/async/Scheduler.h"
#include "platform/base/SpareBlocks.h"

namespace cb::domain {

namespace {
// Each thread takes its ids from the process-wide counter a block at a time and hands them out
// in order, so that battles played on several threads do not all write the one counter for every
// creature they make. One thread numbers its creatures 1, 2, 3... as before.
int64_t NextInstanceId() {
    constexpr int64_t kBlock = 1024;
    static std::atomic<int64_t> next{1};
    thread_local int64_t nextHere = 0;
    thread_local int64_t endHere = 0;
    if (nextHere == endHere) {
        nextHere = next.fetch_add(kBlock, std::memory_order_relaxed);
        endHere = nextHere + kBlock;
    }
    return nextHere++;
}

// A new creature's five states in one heap block. Each state pointer shares the block, so one
// replaced or dropped (a definition's own death, a spirit without an attack) leaves the others
// alive and untouched; the block goes with the last of them.
struct CreatureDefaultStates {
    CreatureIdle Idle;
    CreatureAttack Attack;
    CreatureBuff Buff;
    CreatureDeath Death;
    CreatureSummon Summon;
};

template <typename State>
std::shared_ptr<State> SharedDefaultState(const std::shared_ptr<CreatureDefaultStates>& block, State CreatureDefaultStates::*member) {
    return std::shared_ptr<State>(block, &((*block).*member));
}
}  // namespace

Creature::Creature(std::unique_ptr<ICreatureBuffList> buffList)
    : _buffHandler(buffList ? std::move(buffList) : std::make_unique<EmptyCreatureBuffList>()),
      _instanceId(NextInstanceId()) {
    // Every battle makes its creatures anew: the states' block is reused per thread.
    const auto states = std::allocate_shared<CreatureDefaultStates>(cb::detail::SpareAllocator<CreatureDefaultStates>());
    IdleState = SharedDefaultState(states, &CreatureDefaultStates::Idle);
    AttackState = SharedDefaultState(states, &CreatureDefaultStates::Attack);
    BuffState = SharedDefaultState(states, &CreatureDefaultStates::Buff);
    DeathState = SharedDefaultState(states, &CreatureDefaultStates::Death);
    SummonState = SharedDefaultState(states, &CreatureDefaultStates::Summon);
}

Creature::~Creature() {
    // Waits tied to the creature end with it.
    _lifetime.Cancel();
    _hpHandler.Unsubscribe();
    _hpHandler.RelayTo(nullptr);
    // The list outlives this body (it goes with the members): it tells this creature nothing more.
    _buffHandler->RelayTo(nullptr);
    _buffHandler->HeardBy(nullptr);
}

// The creature's event first, then the list's own handlers: the order a relay subscribed ahead
// of them all gave. The list's handlers are the ones subscribed once the creature's have run.
void ICreatureBuffList::RaiseTakeBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) {
    if (relayTo_) relayTo_->OnTakeBuff.Raise(buff, useCreature, takeCreature);
    if (heardBy_) heardBy_->HearListTakeBuff(buff, useCreature, takeCreature);
    OnTakeBuff.Raise(buff, useCreature, takeCreature);
}

void ICreatureBuffList::RaiseApplyBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) {
    if (heardBy_) heardBy_->HearListApplyBuff(buff, useCreature, takeCreature);
    OnApplyBuff.Raise(buff, useCreature, takeCreature);
}

void ICreatureBuffList::RaiseEndBuff(Buff& buff) {
    if (relayTo_) relayTo_->OnEndBuff.Raise(buff);
    OnEndBuff.Raise(buff);
}

void ICreatureBuffList::RaiseChangeStackBuff(Buff& buff, int32_t stack) {
    if (relayTo_) relayTo_->OnChangeStackBuff.Raise(buff, stack);
    OnChangeStackBuff.Raise(buff, stack);
}

void ICreatureBuffList::RaiseCrashBuff(Buff& buff) {
    if (relayTo_) relayTo_->OnCrashBuff.Raise(buff);
    OnCrashBuff.Raise(buff);
}


void Creature::Initialize() {
    if (_initialized) return;
    _animationHandler.Initialize(*this, _view, 10);
    _shieldHandler.Initialize(*this);
    if (_context) {
        _buffHandler->Initialize(*this, _context);
        // The list's take, end, stack and crash events reach this creature's before any of
        // their own handlers.
        _buffHandler->RelayTo(this);
    }
    _rtdHandler.Initialize(*this);
    _initialized = true;
}

platform::async::Task<void> Creature::Spawn(std::string displayName) {
    // Every creature of every battle spawns here, and a context without a view makes its bars
    // at once: then the whole spawn runs now, without a coroutine frame. Bars still coming are
    // waited for by one. A throw ends the returned task, as it would end a coroutine's.
    try {
        _displayName = std::move(displayName);
        _stats = std::make_unique<Stats>();
        _stats->Initialize(StatCatalog::AllStatDefs());

        _hpHandler.Initialize(*this);
        _hpHandler.RelayTo(this);

        if (_context) {
            auto hpBar = SpawnHpBar();
            auto buffBar = SpawnBuffBar();
            if (!hpBar.IsCompletedSuccessfully() || !buffBar.IsCompletedSuccessfully())
                return FinishSpawnAfterBars(std::move(hpBar), std::move(buffBar));
        }
        FinishSpawn();
        return platform::async::Task<void>::CompletedTask();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

platform::async::Task<void> Creature::FinishSpawnAfterBars(platform::async::Task<void> hpBar, platform::async::Task<void> buffBar) {
    co_await hpBar;
    co_await buffBar;
    FinishSpawn();
}

void Creature::FinishSpawn() {
    if (core::Stat* shield = _stats->shieldStat) {
        // The shield handler's reaction, then the creature's event: one handler for both. Ahead
        // of every handler on stats nothing hears yet (the usual case: these stats are new), as
        // the first one subscribed, without a subscription; the stats go with this creature.
        if (!shield->GetFirstHearer().Call && !shield->onValueChanged().HasSubscribers()) {
            _shieldRelay.Dispose();
            shield->SetFirstHearer({[](void* self, core::Stat&, float current, float previous) {
                                        static_cast<Creature*>(self)->RelayShieldChange(current, previous);
                                    },
                                    this});
        } else {
            _shieldRelay = shield->onValueChanged().Subscribe(
                [this](core::Stat&, float current, float previous) { RelayShieldChange(current, previous); });
        }
    }
    _isDying = false;
    OnSpawn.Raise(*this);
}

void Creature::RelayShieldChange(float current, float previous) {
    _shieldHandler.OnShieldStatChanged(current, previous);
    OnShieldChanged.Raise(previous, current);
    _hpHandler.RefreshMarkDamageIfAny();
}

void Creature::Update() { _creatureHandler.OnUpdate(*this); }

namespace {

// The bar a context makes, set up for the creature and kept in its slot once it comes.
template <class Bar>
platform::async::Task<void> AdoptWhenMade(Creature& creature, platform::async::Task<Bar*> making, Bar*& slot) {
    Bar* bar = co_await std::move(making);
    if (!bar) co_return;
    bar->Initialize(creature);
    slot = bar;
}

// A bar the context has made at once (every battle without a view answers so) is adopted here,
// without a coroutine frame to wait for it; one still coming is waited for as before. A failure,
// thrown or in the task, ends the returned task as it would end the wait.
template <class Bar>
platform::async::Task<void> AdoptBar(Creature& creature, platform::async::Task<Bar*> (IBattleContext::*make)(platform::async::CancellationToken),
                                     Bar*& slot) {
    try {
        IBattleContext* context = creature.Context();
        if (!context) return platform::async::Task<void>::CompletedTask();
        platform::async::Task<Bar*> making = (context->*make)(creature.LifetimeToken());
        if (!making.IsCompletedSuccessfully()) return AdoptWhenMade(creature, std::move(making), slot);
        if (Bar* bar = making.Result()) {
            bar->Initialize(creature);
            slot = bar;
        }
        return platform::async::Task<void>::CompletedTask();
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

}  // namespace

platform::async::Task<void> Creature::SpawnHpBar() { return AdoptBar<IHpBar>(*this, &IBattleContext::CreateHpBar, _hpBar); }

platform::async::Task<void> Creature::SpawnBuffBar() { return AdoptBar<IBuffBar>(*this, &IBattleContext::CreateBuffBar, _buffBar); }

platform::async::Task<void> Creature::RespawnBars() {
    if (!_hpBar) co_await SpawnHpBar();
    if (!_buffBar || !_buffBar->IsAlive()) co_await SpawnBuffBar();
}

void Creature::NotifyBarReleased(const IHpBar* bar) {
    if (bar && bar == _hpBar) _hpBar = nullptr;
}

void Creature::NotifyBarReleased(const IBuffBar* bar) {
    if (bar && bar == _buffBar) _buffBar = nullptr;
}

void Creature::SetOverheadUiVisible(bool visible) {
    if (_hpBar) _hpBar->SetVisible(visible);
    if (_buffBar && _buffBar->IsAlive()) _buffBar->SetVisible(visible);
}

void Creature::OnHandlerHpChanged(float previous, float current) {
    if (current >= 1.0f && _isDying) {
        _isDying = false;
    } else if (current < 1.0f && !_isDying) {
        Death();
    }
    if (_hearsHpChangedFirst) HearHpChangedFirst(previous, current);
    OnHpChanged.Raise(previous, current);
}

void Creature::Death() { BaseDeath(); }

void Creature::BaseDeath() {
    if (_isDying) return;
    _isDying = true;
    _hpHandler.SetDead();
    _rtdHandler.Clear();
    if (IBattleContext* context = Context(); context && context->Log()) context->Log()->RecordDeath(*this);
    OnDeath.Raise(*this);
    if (!_destroyed && DeathState) _creatureHandler.Push(*this, DeathState);
}

void Creature::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    _buffHandler->HolderDestroyed();
    OnDestroy.Raise(*this);
    _hpHandler.Unsubscribe();
    if (_stats) _stats->Dispose();
    _lifetime.Cancel();
    if (IBattleContext* context = Context()) context->DestroyCreature(*this);
}

void Creature::ApplyPercentBonuses() {
    if (_stats) _stats->ApplyPercentBonuses();
}

float Creature::GetShieldTakenMultiplier() const {
    const core::Stat* stat = _stats ? _stats->reducedShieldStat : nullptr;
    if (!stat) return 1.0f;
    const float value = stat->Value();
    if (value <= 0) return 1.0f;
    return 1.0f - std::min(value, 100.0f) * 0.01f;
}

bool Creature::IsReserveAlive() const {
    return CurrentHp() - static_cast<float>(_rtdHandler.TotalReserved()) >= 1.0f;
}

int32_t Creature::TotalMarkShield() const {
    int32_t sum = 0;
    for (const auto& entry : _markShieldMap) sum += entry.second;
    return sum;
}

Vector3 Creature::WorldPosition() const { return _view.Root ? _view.Root->WorldPosition() : Vector3{}; }

Vector3 Creature::WorldScale() const { return _view.Root ? _view.Root->LossyScale() : Vector3{1, 1, 1}; }

Vector2 Creature::BoxSize() const {
    if (!_view.Collider) return {};
    const Vector2 size = _view.Collider->Size();
    const Vector3 scale = WorldScale();
    return {size.x * scale.x, size.y * scale.y};
}

Vector2 Creature::BoxOffset() const {
    if (!_view.Collider) return {};
    const Vector2 offset = _view.Collider->Offset();
    const Vector3 scale = WorldScale();
    return {offset.x * scale.x, offset.y * scale.y};
}

Vector3 Creature::CenterPos() const {
    const Vector3 position = WorldPosition();
    const Vector2 offset = BoxOffset();
    return {position.x + offset.x, position.y + offset.y, position.z};
}

Vector3 Creature::CenterFloorPos() const {
    const Vector3 position = WorldPosition();
    return {position.x + BoxOffset().x, position.y, position.z};
}

Vector2 Creature::BaseBoxSize() {
    CaptureBaseScaleIfNeeded();
    return _baseBoxSize;
}
Vector2 Creature::BaseBoxOffset() {
    CaptureBaseScaleIfNeeded();
    return _baseBoxOffset;
}
Vector3 Creature::BaseVisualLocalScale() {
    CaptureBaseScaleIfNeeded();
    return _baseVisualLocalScale;
}

float Creature::GetCardAttackMultiplier() const {
    const float reduce = _buffHandler->WeakenReducePercent();
    if (reduce == 0.0f) return 1.0f;
    return std::clamp(1.0f - reduce * 0.01f, 0.0f, 1.0f);
}

int32_t Creature::GetMarkDamageFrom(const Creature* source) const {
    if (!source) return 0;
    return _hpHandler.GetMarkDamageFrom(source->InstanceId());
}

void Creature::AddMarkShield(std::string_view key, int32_t amount) {
    if (amount < 1) return;
    auto it = _markShieldMap.find(key);
    if (it == _markShieldMap.end()) it = _markShieldMap.emplace(std::string(key), 0).first;
    it->second += amount;
    RefreshMarkShield();
}

void Creature::SetMarkShield(std::string_view key, int32_t amount) {
    auto it = _markShieldMap.find(key);
    if (amount < 1) {
        if (it != _markShieldMap.end()) _markShieldMap.erase(it);
    } else {
        if (it == _markShieldMap.end()) it = _markShieldMap.emplace(std::string(key), 0).first;
        it->second = amount;
    }
    RefreshMarkShield();
}

void Creature::EraseMarkShield(std::string_view key) {
    auto it = _markShieldMap.find(key);
    if (it == _markShieldMap.end()) return;
    _markShieldMap.erase(it);
    RefreshMarkShield();
}

void Creature::ClearAllMarkShield() {
    if (_markShieldMap.empty()) return;
    _markShieldMap.clear();
    RefreshMarkShield();
}

void Creature::RefreshMarkShield() {
    OnMarkShieldChanged.Raise(TotalMarkShield());
    _hpHandler.RefreshMarkDamageIfAny();
}

bool Creature::PlayGuardMotion() {
    if (!IsAlive() || !AnimationMap || AnimationMap->Guard().empty()) return false;
    const platform::async::Scheduler* scheduler = platform::async::Scheduler::Current();
    const int64_t frame = scheduler ? scheduler->Now().FrameCount : -1;
    if (frame >= 0 && frame == _lastGuardMotionFrame) return false;
    if (IAnimatorAniController* controller = AniController()) controller->SetTrigger(AnimationMap->Guard());
    _lastGuardMotionFrame = frame;
    return true;
}

void Creature::ApplyAnimatorOverride(std::shared_ptr<void> overrideController, std::unique_ptr<IDisposable> handle) {
    _animationHandler.ApplyOverrideController(std::move(overrideController), std::move(handle));
}

void Creature::CaptureBaseScaleIfNeeded() {
    if (_baseCaptured) return;
    if (_view.Collider) {
        _baseBoxSize = _view.Collider->Size();
        _baseBoxOffset = _view.Collider->Offset();
    }
    if (_view.Visual) _baseVisualLocalScale = _view.Visual->LocalScale();
    _baseCaptured = true;
}

void Creature::ApplyVisualScale(float m) {
    CaptureBaseScaleIfNeeded();
    if (_view.Visual) _view.Visual->SetLocalScale({_baseVisualLocalScale.x * m, _baseVisualLocalScale.y * m, _baseVisualLocalScale.z * m});
    if (_view.Collider) {
        _view.Collider->SetSize({_baseBoxSize.x * m, _baseBoxSize.y * m});
        _view.Collider->SetOffset({_baseBoxOffset.x * m, _baseBoxOffset.y * m});
    }
    _visualScaleMultiplier = m;
}

void Creature::ApplyColliderShape(Vector2 size, Vector2 offset) {
    if (!_view.Collider) return;
    _view.Collider->SetSize(size);
    _view.Collider->SetOffset(offset);
    _baseCaptured = false;
    CaptureBaseScaleIfNeeded();
}

}  // namespace cb::domain
