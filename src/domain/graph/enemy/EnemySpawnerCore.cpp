#include "domain/graph/enemy/EnemySpawnerCore.h"

#include <optional>

#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/IEnemyPresentation.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::domain {

int32_t EnemySpawnerCore::ScaledHp(int32_t baseHp, float hpMultiplier, int32_t hpOffset) {
    const float product = hpMultiplier * static_cast<float>(baseHp);
    const int32_t rounded = RoundHalfEven(product);
    const int32_t tens = rounded / 10 * 10;
    const int64_t hp = static_cast<int64_t>(tens) + hpOffset;
    return hp < 1 ? 1 : static_cast<int32_t>(hp > INT32_MAX ? INT32_MAX : hp);
}

int32_t EnemySpawnerCore::ScaledAtk(int32_t baseAtk, float atkMultiplier, int32_t atkOffset) {
    const int64_t atk = static_cast<int64_t>(RoundHalfEven(atkMultiplier * static_cast<float>(baseAtk))) + atkOffset;
    return atk < 0 ? 0 : static_cast<int32_t>(atk > INT32_MAX ? INT32_MAX : atk);
}

namespace {

// Loads the look's animation override; the creature takes it (and its handle) when it came.
platform::async::Task<bool> ApplyOverride(IEnemyPresentation& presentation, Enemy& enemy, const std::string& reference, platform::async::CancellationToken ct) {
    auto loading = presentation.LoadAnimatorOverrideAsync(reference, ct);
    EnemyAnimatorOverride loaded = co_await std::move(loading);
    if (!loaded.Asset) {
        if (loaded.Handle) loaded.Handle->Dispose();
        co_return false;
    }
    enemy.ApplyAnimatorOverride(std::move(loaded.Asset), std::move(loaded.Handle));
    co_return true;
}

// The run's base HP and attack with the node's scaling, as a spawn hands them on.
struct Scaling {
    int32_t BaseHp, BaseAtk;
    float HpMultiplier, AtkMultiplier;
    int32_t HpOffset, AtkOffset;
};

const EnemyGraphSettings& SettingsOf(const EnemyDefinition& def) {
    static const EnemyGraphSettings fresh;
    return def.Settings ? *def.Settings : fresh;
}

// The collider of the map's look, then the creature's set-up; gives the look (in merged when
// the map's variant differs from the default look).
const EnemyAppearance& ShapeAndInitialize(Enemy& enemy, const EnemyGraphSettings& settings, const std::string& mapKey,
                                          EnemyAppearance& merged) {
    const EnemyAppearance& look = settings.ResolveAppearance(mapKey, merged);
    enemy.ApplyColliderShape(look.BoxColliderSize, look.BoxColliderOffset);
    enemy.Initialize();
    return look;
}

// What the enemy takes of its definition before it spawns.
void TakeDefinition(Enemy& enemy, const EnemyDefinition& def) {
    enemy.EnemyTypeCode = def.CodeName;
    enemy.DisplayNameKey = def.DisplayNameKey;
    if (def.AnimationMap) enemy.AnimationMap = def.AnimationMap;
    enemy.SetRootSelector(def.Root ? def.Root->CloneForInstance() : nullptr);
}

// The scaled HP and attack and the graph's stat bonuses on the spawned enemy, and its death.
void ScaleSpawned(Enemy& enemy, const EnemyDefinition& def, const Scaling& scaling) {
    Stats* stats = enemy.GetStats();
    // The keys are made once, not as a text copy for each bonus of each enemy.
    static const core::StatKey overrideKey{EnemySpawnerCore::STAT_OVERRIDE_KEY};
    static const core::StatKey graphBonusKey{EnemySpawnerCore::GRAPH_BONUS_KEY};
    // HP and attack are the stats' own primaries (the stats of those codes): no lookup by code.
    if (stats && scaling.BaseHp > 0 && stats->hpStat)
        stats->hpStat->SetPermanentBonus(
            overrideKey, static_cast<float>(EnemySpawnerCore::ScaledHp(scaling.BaseHp, scaling.HpMultiplier, scaling.HpOffset)));
    if (stats && scaling.BaseAtk > 0 && stats->atkStat)
        stats->atkStat->SetPermanentBonus(
            overrideKey, static_cast<float>(EnemySpawnerCore::ScaledAtk(scaling.BaseAtk, scaling.AtkMultiplier, scaling.AtkOffset)));
    if (stats && def.Settings) {
        for (const auto& bonus : def.Settings->StatBonuses) {
            if (!bonus || bonus->StatCode.empty() || bonus->StatCode == "Hp" || bonus->StatCode == "Atk") continue;
            if (Stats::Stat* stat = stats->GetStat(bonus->StatCode)) stat->SetPermanentBonus(graphBonusKey, bonus->Value);
        }
    }
    if (def.DeathState) enemy.DeathState = def.DeathState;
}

platform::async::Task<std::unique_ptr<Enemy>> ScaleAfterSpawn(std::unique_ptr<Enemy> enemy, std::shared_ptr<const EnemyDefinition> def,
                                                              platform::async::Task<void> spawning, Scaling scaling) {
    co_await std::move(spawning);
    ScaleSpawned(*enemy, *def, scaling);
    co_return enemy;
}

// A spawn with a presentation: the enemy's visuals are loaded, each load waited for.
platform::async::Task<std::unique_ptr<Enemy>> SpawnPresented(std::shared_ptr<const EnemyDefinition> def, IBattleContext* context,
                                                             Scaling scaling, platform::async::CancellationToken ct);

}  // namespace

platform::async::Task<std::unique_ptr<Enemy>> EnemySpawnerCore::Spawn(std::shared_ptr<const EnemyDefinition> def, IBattleContext* context,
                                                            int32_t baseHp, int32_t baseAtk, float hpMultiplier, float atkMultiplier,
                                                            int32_t hpOffset, int32_t atkOffset, platform::async::CancellationToken ct) {
    const Scaling scaling{baseHp, baseAtk, hpMultiplier, atkMultiplier, hpOffset, atkOffset};
    if (!def || !context || context->EnemyPresentation() || ct.IsCancellationRequested())
        return SpawnPresented(std::move(def), context, scaling, std::move(ct));
    // A battle without a presentation (every simulated one) loads nothing: its enemy is built at
    // once, without a coroutine frame, when the enemy's own spawn ends at once. A throw ends the
    // returned task, as it would end a coroutine's.
    using Spawned = platform::async::Task<std::unique_ptr<Enemy>>;
    try {
        auto enemy = std::make_unique<Enemy>(std::make_unique<CreatureBuffHandler>());
        enemy->Construct(context);
        const std::string mapKey = context->CurrentChapterMapKey().value_or(std::string());
        EnemyAppearance merged;
        ShapeAndInitialize(*enemy, SettingsOf(*def), mapKey, merged);
        TakeDefinition(*enemy, *def);
        auto spawning = enemy->Spawn(def->CodeName);
        if (!spawning.IsCompletedSuccessfully()) return ScaleAfterSpawn(std::move(enemy), std::move(def), std::move(spawning), scaling);
        ScaleSpawned(*enemy, *def, scaling);
        return Spawned::FromResult(std::move(enemy));
    } catch (...) {
        return Spawned::FromException(std::current_exception());
    }
}

namespace {

platform::async::Task<std::unique_ptr<Enemy>> SpawnPresented(std::shared_ptr<const EnemyDefinition> def, IBattleContext* context,
                                                             Scaling scaling, platform::async::CancellationToken ct) {
    if (ct.IsCancellationRequested()) throw platform::async::OperationCanceledException(ct);
    if (!def) {
        log::Error("[EnemySpawnerCore] def가 null입니다.");
        co_return nullptr;
    }
    if (!context) {
        log::Error("[EnemySpawnerCore] context가 null입니다. CodeName=" + def->CodeName);
        co_return nullptr;
    }
    IEnemyPresentation* presentation = context->EnemyPresentation();
    if (presentation && !presentation->HasEnemyTemplate()) {
        log::Error("[EnemySpawnerCore] CreaturePrefabConfig 또는 EnemyPrefabRef가 없습니다. CodeName=" + def->CodeName);
        co_return nullptr;
    }

    auto enemy = std::make_unique<Enemy>(std::make_unique<CreatureBuffHandler>());
    enemy->Construct(context);
    if (presentation) {
        // Temporaries stay out of co_await expressions (GCC 12 may destroy them twice).
        auto instantiating = presentation->InstantiateEnemyAsync(Vector3{9999, 9999, 0}, ct);
        const std::optional<CreatureView> view = co_await std::move(instantiating);
        if (!view) co_return nullptr;
        enemy->SetView(*view);
        if (ct.IsCancellationRequested()) co_return enemy;
    }

    const EnemyGraphSettings& settings = SettingsOf(*def);
    const std::string mapKey = context->CurrentChapterMapKey().value_or(std::string());
    // Most maps show the default look: it is read where it is, not copied.
    EnemyAppearance merged;
    const EnemyAppearance& look = ShapeAndInitialize(*enemy, settings, mapKey, merged);

    if (presentation && EnemyGraphSettings::HasRef(look.AnimatorOverrideRef)) {
        auto applying = ApplyOverride(*presentation, *enemy, look.AnimatorOverrideRef, ct);
        const bool applied = co_await std::move(applying);
        if (ct.IsCancellationRequested()) co_return enemy;
        const std::string& fallback = settings.DefaultLook().AnimatorOverrideRef;
        if (!applied && look.AnimatorOverrideRef != fallback) {
            log::Warning("[EnemySpawnerCore] '" + def->CodeName + "' 맵 '" + mapKey +
                         "' 배리 애니메이터 로드 실패 → 기본 외형으로 폴백 (배리 AnimatorOverrideRef의 Addressable 등록 확인)");
            if (EnemyGraphSettings::HasRef(fallback)) {
                auto applyingDefault = ApplyOverride(*presentation, *enemy, fallback, ct);
                co_await std::move(applyingDefault);
                if (ct.IsCancellationRequested()) co_return enemy;
            }
        }
    }

    if (presentation) presentation->SetObjectName(*enemy, def->CodeName);
    TakeDefinition(*enemy, *def);

    auto spawning = enemy->Spawn(def->CodeName);
    co_await std::move(spawning);
    ScaleSpawned(*enemy, *def, scaling);
    co_return enemy;
}

}  // namespace

}  // namespace cb::domain
