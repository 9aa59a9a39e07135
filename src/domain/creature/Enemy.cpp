/*
 * Runs an enemy's turn cycle: SetProphesy picks a behaviour and shows it, ExecuteBehaviorAsync
 * performs it, and NextBehavior drops it and advances the selector. Markers arrive asynchronously,
 * so a counter raised by each new display or withdrawal tells a waiting display that it is out of
 * date. Death and destruction withdraw the intent before the base class takes over. Damage and
 * buff events are passed on to the battle and the run's relics.
 */
#include "domain/creature/Enemy.h"

#include "core/routines/TaskExtensions.h"
#include "domain/creature/DamageFloorIdleAction.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/creature/ICameraController.h"
#include "domain/creature/IEnemyAction.h"
#include "domain/creature/IEnemyIntent.h"
#include "domain/creature/IMovePicker.h"
#include "domain/creature/RunRelicHooks.h"
#include "platform/base/KeptLists.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace {

// The storage of the lists of shown actions, kept per thread from one battle's enemies for the
// next battle's: every enemy shows an intent at its first turn, and its list would otherwise
// take its storage from the heap anew. A room's enemies and its summons.
using KeptActionLists = cb::detail::KeptLists<IEnemyAction*, 8>;

}  // namespace

Enemy::Enemy(std::unique_ptr<ICreatureBuffList> buffList) : Creature(std::move(buffList)) { KeptActionLists::Lend(_prophesyActions); }

// The body runs before the members are destroyed, so the list still has its storage to hand back.
Enemy::~Enemy() { KeptActionLists::Keep(_prophesyActions); }

std::string Enemy::DisplayName() const {
    if (DisplayNameKey.empty()) return {};
    return text::ExtensionLocalization::LocalizeOrValue(DisplayNameKey, "");
}

// The move state belongs to the old selector's progress, so a new selector starts with it cleared
// and with no behaviour chosen.
void Enemy::SetRootSelector(IMovePicker* selector) {
    _rootSelector = selector;
    _currentBehavior = nullptr;
    _moveState.Clear();
}

// Exceptions thrown before the first wait are turned into a failed task, so the caller meets them
// in the same place as those of the marker display.
platform::async::Task<void> Enemy::SetProphesy() {
    try {
        const int32_t token = ++_prophesyToken;
        IBattleContext* context = Context();
        // Must come before the pick: the marks are taken back through the behaviour that placed
        // them, and _currentBehavior still points to it here.
        WithdrawMarks(context);
        ClearProphesies();
        // Without a selector the previous behaviour stays and is shown again.
        if (_rootSelector) _currentBehavior = _rootSelector->Pick(MoveContext{this, context, &_moveState});
        // The swap happens before the preview, so the marks, the shown intent and the later
        // execution all use the idle action.
        if (const IDamageFloorSuppressible* suppressible = _currentBehavior ? _currentBehavior->AsDamageFloorSuppressible() : nullptr;
            suppressible && suppressible->IsSuppressedByDamageFloor(*this, context)) {
            _currentBehavior = &DamageFloorIdleAction::Instance();
        }
        if (!_currentBehavior) return platform::async::Task<void>::CompletedTask();
        // Marked first: a preview that fails halfway is withdrawn all the same.
        _marksPlaced = true;
        _currentBehavior->PerformProphesy(*this, context);

        _prophesyActions.clear();
        _currentBehavior->AppendBehaviors(_prophesyActions);
        // Set only once the list is filled: if the preview or the listing throws, ShownIntents
        // still returns an empty list.
        _intentShown = true;
        IEnemyIntentFactory* factory = context ? context->IntentFactory() : nullptr;
        // Without a factory there are no markers, but ShownIntents already reports the actions.
        if (!factory) return platform::async::Task<void>::CompletedTask();
        return ShowProphesyMarkers(token, factory);
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

// Creates the markers one after another, in action order. The token is the counter's value when
// this display began: if it began at 5 and RemoveProphesy raises the counter to 6 during a wait,
// the marker that then arrives is released and the loop ends.
platform::async::Task<void> Enemy::ShowProphesyMarkers(int32_t token, IEnemyIntentFactory* factory) {
    const size_t count = _prophesyActions.size();
    const int total = static_cast<int>(count);
    // Watched after every wait: the enemy may have been freed meanwhile.
    const platform::engine::Ref<Enemy> self(this);
    const platform::async::CancellationToken lifetime = LifetimeToken();
    int stackIndex = 0;
    for (size_t i = 0; i < count; ++i) {
        IEnemyIntent* marker = co_await factory->Create(BehavioralProphesyRef, lifetime);
        // After the wait, members are reached through this pointer and not through this, which may
        // be gone.
        Enemy* alive = self.Get();
        if (!alive || alive->_prophesyToken != token) {
            // Stale: a newer display, a withdrawal or the enemy's end came first.
            if (marker) marker->Release();
            co_return;
        }
        // The matching token shows that no newer display has rebuilt the list, so the index still
        // fits.
        IEnemyAction* behavior = alive->_prophesyActions[i];
        // A skipped entry takes no stack position but still counts in the total: with three
        // actions and no second marker, the others get positions 0 and 1 of 3.
        if (!marker || !behavior) continue;
        marker->Set(*alive, *behavior, stackIndex, total);
        alive->_behavioralProphesies.push_back(marker);
        ++stackIndex;
    }
}

void Enemy::RemoveProphesy() {
    // Raised first, so a display still waiting for a marker finds itself stale and adds nothing
    // after this withdrawal.
    ++_prophesyToken;
    WithdrawMarks(Context());
    ClearProphesies();
}

void Enemy::WithdrawMarks(BattleSidesFacet* sides) {
    // A dying enemy withdraws its intent at its death and again as it is destroyed, and the enemy
    // phase's withdrawal comes before the next round's display: only the first after a preview
    // has marks to take back.
    if (!_marksPlaced || !_currentBehavior) return;
    // Cleared before the call, so a withdrawal that throws or leads back here is not repeated.
    _marksPlaced = false;
    _currentBehavior->PerformRemoveProphesy(*this, sides);
}

const std::vector<IEnemyAction*>& Enemy::ShownIntents() const {
    static const std::vector<IEnemyAction*> kNone;
    return _intentShown ? _prophesyActions : kNone;
}

void Enemy::ClearProphesies() {
    _intentShown = false;
    // The list is emptied before the markers are released, so a release that leads back here finds
    // nothing to release twice.
    auto markers = std::move(_behavioralProphesies);
    _behavioralProphesies.clear();
    for (IEnemyIntent* marker : markers)
        if (marker) marker->Release();
}

// Performs the behaviour chosen by the last SetProphesy and completes at once when there is none.
// The action is logged before it starts, so its record precedes whatever it causes.
platform::async::Task<void> Enemy::ExecuteBehaviorAsync(const platform::async::CancellationToken& ct) {
    try {
        IEnemyAction* action = _currentBehavior;
        if (!action) return platform::async::Task<void>::CompletedTask();
        IBattleContext* context = Context();
        if (context && context->Log())
            context->Log()->RecordEnemyActionOf(*this, *action, context);
        return action->PerformExecuteAsync(*this, _context, ct);
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

// Until the next SetProphesy there is no behaviour to execute. The selector advances on the same
// move state that Pick reads.
void Enemy::NextBehavior() {
    _currentBehavior = nullptr;
    if (_rootSelector) _rootSelector->Advance(MoveContext{this, Context(), &_moveState});
}

int32_t Enemy::GetRuntimeData(const std::string& key, int32_t defaultValue) const {
    auto it = _runtimeData.find(key);
    return it == _runtimeData.end() ? defaultValue : it->second;
}

platform::async::Task<void> Enemy::Spawn(std::string displayName) {
    return ThenRun(Creature::Spawn(std::move(displayName)), [this] { BuffHandler().HeardBy(this); });
}

void Enemy::SetOverheadUiVisible(bool visible) {
    Creature::SetOverheadUiVisible(visible);
    for (IEnemyIntent* marker : _behavioralProphesies)
        if (marker) marker->SetVisible(visible);
}

void Enemy::Death() {
    // A repeated call ends here, so the sound and the base death are not started again for an
    // enemy already dying.
    if (IsDying()) return;
    RemoveProphesy();
    if (IBattleContext* context = Context()) context->PlaySfx("sfx_monster_death_01");
    BaseDeath();
}

void Enemy::Destroy() {
    if (IsDestroyed()) return;
    // Also covers an enemy destroyed without dying first; after a death the marks are already
    // withdrawn and this finds none.
    RemoveProphesy();
    Creature::Destroy();
}

void Enemy::TakeDamage(Creature* applyCreature, int32_t damage, bool isCritical, bool indirect, DamageKind kind) {
    // The base handles the hit first, so the camera and the listeners react afterwards.
    Creature::TakeDamage(applyCreature, damage, isCritical, indirect, kind);
    IBattleContext* context = Context();
    if (context && context->Camera()) context->Camera()->Shake(false);
    // Indirect damage still shakes the camera but raises no event. The event carries the damage as
    // passed in.
    if (indirect || !context) return;
    context->EmitEnemyTakeDamage(damage, applyCreature);
}

void Enemy::OnApplyBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) {
    IBattleContext* context = Context();
    // One token serves the whole walk over the relics, so it is made outside the callback.
    FirstHearerToken<Creature> token(*this);
    ForEachRunRelic(context, RelicHook::EnemyBuffApply,
                    [&](IRelicHooks& relic) { return relic.ExecuteEnemyBuffApply(buff, useCreature, takeCreature, context, token()); });
}

void Enemy::OnTakeBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) {
    IBattleContext* context = Context();
    FirstHearerToken<Creature> token(*this);
    ForEachRunRelic(context, RelicHook::EnemyBuffTake,
                    [&](IRelicHooks& relic) { return relic.ExecuteEnemyBuffTake(buff, useCreature, takeCreature, context, token()); });
}

}  // namespace cb::domain
