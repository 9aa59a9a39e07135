#pragma once
// A summoned spirit: a small ally that floats beside its summoner, never takes damage, copies
// the summoner's combat stats at the summon, acts once per round in its own phase after the
// hero's by running its action behaviours, and lives until a destroy condition says it is done.
// It works on its own clones of its row's lists, scaled once by the enhance level.
//
// Its HP is the "Hp" stat definition's default for its whole life (it takes no damage). A stat
// table whose "Hp" default is below 1 would make every spirit dead on arrival, so a spirit
// enters with at least 1 HP (and says so once per spirit code).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/stat/Stat.h"
#include "domain/ally/SpiritSource.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Spirit.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class SpiritCreature : public Creature {
public:
    // The offset from the summoner when the battle layout settings give none.
    static constexpr Vector3 FallbackSpiritOffset{-2.79f, 5.12f, 0.0f};
    static constexpr const char* COPIED_STATS[] = {"Atk", "CriPercent", "CriDamage", "HitRatio",
                                                   "Evas", "ReducedDamage", "IncreasedDamage", "Power"};

    using BehaviorList = std::vector<std::shared_ptr<SpiritBehavior>>;
    using ConditionList = std::vector<std::unique_ptr<SpiritDestroyCondition>>;

    using Creature::Creature;
    using Creature::AsSpirit;
    SpiritCreature* AsSpirit() noexcept override { return this; }

    platform::async::Task<void> InitializeSpirit(std::shared_ptr<const Spirit> spec, Creature* summoner, SpiritOriginType origin,
                                       SpiritSource source, int32_t enhanceLevel);
    // One turn: every action behaviour in order (results unused), then ActionCount + 1 and
    // OnAction on every condition.
    platform::async::Task<void> OnSpiritTurnAsync(platform::async::CancellationToken ct);
    // Only under the hero: parents to the hero at the layout offset (scaled by the spirit's
    // visual scale, less its collider offset).
    void AttachToSummoner();
    void ApplySummonerStats();
    void EnterIdleState();
    // dst's default value := src's current value (temporary bonuses included), when both exist.
    static void CopyStat(const core::Stat* src, core::Stat* dst);

    void OnTurnEndHook();
    void OnBattleEndHook();
    void OnDungeonEndHook();
    bool ShouldDestroy() const;
    // Whether any destroy condition lets it live past its battle.
    bool HasDungeonScope() const;

    // A spirit has no HP bar and ignores every hit (the attacker's rolls still run).
    platform::async::Task<void> SpawnHpBar() override;
    void TakeDamage(Creature* applyCreature, int32_t damage, bool isCritical, bool indirect, DamageKind kind) override;

    const std::shared_ptr<const Spirit>& Spec() const { return _spec; }
    Creature* Summoner() const { return _summoner.Get(); }
    SpiritOriginType Origin() const { return _origin; }
    const SpiritSource& Source() const { return _source; }
    int32_t ActionCount() const { return _actionCount; }
    int32_t SummonTurn() const { return _summonTurn; }
    int32_t EnhanceLevel() const { return _enhanceLevel; }
    const BehaviorList& ActionBehaviors() const { return _actionBehaviors; }
    const BehaviorList& DeathBehaviors() const { return _deathBehaviors; }
    const ConditionList& DestroyConditions() const { return _destroyConditions; }

private:
    void EnsureAliveHp();

    std::shared_ptr<const Spirit> _spec;
    platform::engine::Ref<Creature> _summoner;
    SpiritOriginType _origin = SpiritOriginType::None;
    SpiritSource _source;
    int32_t _actionCount = 0;
    int32_t _summonTurn = 0;
    int32_t _enhanceLevel = 0;
    // Shared, so a death behaviour queued as a job survives the spirit's removal.
    BehaviorList _actionBehaviors;
    BehaviorList _deathBehaviors;
    ConditionList _destroyConditions;
};

}  // namespace cb::domain
