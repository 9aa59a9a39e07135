#pragma once
// One enemy on the battlefield: its identity, its move graph's root and per-enemy runtime
// state, the action picked for the round, and the intent markers that show that action before
// it happens. The battle loop drives it each round: SetProphesy at round start, RemoveProphesy
// when the enemy phase begins, ExecuteBehaviorAsync, NextBehavior.
//
// Marker creation is asynchronous; every SetProphesy, RemoveProphesy, Death and Destroy raises
// the display generation, so an older SetProphesy that resumes after a newer one releases what
// it made and touches nothing else. A creation still pending when the enemy is destroyed is
// cancelled by the enemy's lifetime token, and a call that resumes after the enemy was freed
// never touches it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "domain/creature/Creature.h"
#include "domain/creature/MoveRuntimeState.h"
#include "platform/async/KeptBlocks.h"

namespace cb::domain {

class BattleSidesFacet;
class IEnemyAction;
class IEnemyIntent;
class IEnemyIntentFactory;
class IMovePicker;

// A room's enemies are made at the battle's start and freed at its end, and an enemy is large
// enough that asking the heap for one sweeps its free lists: its storage is kept per thread for
// the next enemy instead (eight: more than a room holds).
class Enemy : public Creature, public platform::async::KeptStorage<Enemy, 8> {
public:
    explicit Enemy(std::unique_ptr<ICreatureBuffList> buffList = nullptr);
    ~Enemy() override;

    // Set by the spawner.
    std::string EnemyTypeCode;
    std::string DisplayNameKey;
    // The intent-marker template, authored on the enemy's template.
    std::string BehavioralProphesyRef;

    IEnemyAction* CurrentBehavior() const { return _currentBehavior; }
    const std::vector<IEnemyIntent*>& Prophesies() const { return _behavioralProphesies; }
    // The localized text of DisplayNameKey; empty when the key has no text.
    std::string DisplayName() const override;
    MoveRuntimeState& MoveState() { return _moveState; }
    int32_t ProphesyToken() const { return _prophesyToken; }
    // The actions the enemy shows as intents now, one marker each in order: those of the action
    // SetProphesy picked, until the intent is withdrawn or cleared; empty otherwise. A stage that
    // only watches the battle reads it (with ProphesyToken, which every change raises).
    const std::vector<IEnemyAction*>& ShownIntents() const;

    // The graph root (CloneForInstance of the definition's root, or null); forgets the current
    // action and the runtime state.
    void SetRootSelector(IMovePicker* selector);
    // Picks this round's action and shows its intent markers. Without markers to make it completes
    // at once, without a coroutine frame; a throw fails the task, as it would a coroutine's.
    platform::async::Task<void> SetProphesy();
    // Withdraws the current action's preview marks and releases every marker; the action stays.
    void RemoveProphesy();
    // Releases every marker and empties the list.
    void ClearProphesies();
    // Performs the current action (logged as an action line); nothing without one. The action's own
    // task is handed back (no frame of its own); a throw fails the task, as it would a coroutine's.
    platform::async::Task<void> ExecuteBehaviorAsync(const platform::async::CancellationToken& ct);
    // Forgets the current action and advances the graph.
    void NextBehavior();
    void SetRuntimeData(const std::string& key, int32_t value) { _runtimeData[key] = value; }
    int32_t GetRuntimeData(const std::string& key, int32_t defaultValue = 0) const;

    // The base spawn, then the relic relays of the enemy's own buff list.
    platform::async::Task<void> Spawn(std::string displayName) override;
    void SetOverheadUiVisible(bool visible) override;
    // Nothing while dying; otherwise the intent withdrawn, the death sound, the base death.
    void Death() override;
    // The intent withdrawn, then the base destroy.
    void Destroy() override;
    // The base intake and a camera shake; unless indirect the EnemyTakeDamage trigger with the
    // damage that came in.
    void TakeDamage(Creature* applyCreature, int32_t damage, bool isCritical, bool indirect, DamageKind kind) override;

    void OnApplyBuff(Buff& buff, Creature* useCreature, Creature* takeCreature);
    void OnTakeBuff(Buff& buff, Creature* useCreature, Creature* takeCreature);
    // Heard from the own list once spawned.
    void HearListApplyBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) override { OnApplyBuff(buff, useCreature, takeCreature); }
    void HearListTakeBuff(Buff& buff, Creature* useCreature, Creature* takeCreature) override { OnTakeBuff(buff, useCreature, takeCreature); }

    bool IsEnemyCreature() const override { return true; }
    using Creature::AsEnemy;
    Enemy* AsEnemy() noexcept override { return this; }

private:
    // The current action's preview marks withdrawn, unless none was placed since the last time.
    void WithdrawMarks(BattleSidesFacet* sides);
    // The markers of the picked action's steps, one after another from the factory.
    platform::async::Task<void> ShowProphesyMarkers(int32_t token, IEnemyIntentFactory* factory);

    IMovePicker* _rootSelector = nullptr;
    IEnemyAction* _currentBehavior = nullptr;
    MoveRuntimeState _moveState;
    std::vector<IEnemyIntent*> _behavioralProphesies;
    int32_t _prophesyToken = 0;
    // The current move's intents while SetProphesy places them; a newer display (which bumps the
    // token) refills it, so a display resumed after that reads nothing more from it.
    std::vector<IEnemyAction*> _prophesyActions;
    // Whether _prophesyActions is what the enemy shows now.
    bool _intentShown = false;
    // Whether the current action placed preview marks that no withdrawal has taken back yet.
    bool _marksPlaced = false;
    std::map<std::string, int32_t> _runtimeData;
};

}  // namespace cb::domain
