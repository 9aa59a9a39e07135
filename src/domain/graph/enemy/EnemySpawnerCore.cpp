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

}  // namespace

platform::async::Task<std::unique_ptr<Enemy>> EnemySpawnerCore::Spawn(std::shared_ptr<const EnemyDefinition> def, IBattleContext* context,
                                                            int32_t baseHp, int32_t baseAtk, float hpMultiplier, float atkMultiplier,
                                                            int32_t hpOffset, int32_t atkOffset, platform::async::CancellationToken ct) {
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

    static const EnemyGraphSettings fresh;
    const EnemyGraphSettings& settings = def->Settings ? *def->Settings : fresh;
    const std::string mapKey = context->CurrentChapterMapKey().value_or(std::string());
    // Most maps show the default look: it is read where it is, not copied.
    EnemyAppearance merged;
    const EnemyAppearance& look = settings.ResolveAppearance(mapKey, merged);
    enemy->ApplyColliderShape(look.BoxColliderSize, look.BoxColliderOffset);
    enemy->Initialize();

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
    enemy->EnemyTypeCode = def->CodeName;
    enemy->DisplayNameKey = def->DisplayNameKey;
    if (def->AnimationMap) enemy->AnimationMap = def->AnimationMap;
    enemy->SetRootSelector(def->Root ? def->Root->CloneForInstance() : nullptr);

    auto spawning = enemy->Spawn(def->CodeName);
    co_await std::move(spawning);

    Stats* stats = enemy->GetStats();
    // The keys are made once, not as a text copy for each bonus of each enemy.
    static const core::StatKey overrideKey{STAT_OVERRIDE_KEY};
    static const core::StatKey graphBonusKey{GRAPH_BONUS_KEY};
    // HP and attack are the stats' own primaries (the stats of those codes): no lookup by code.
    if (stats && baseHp > 0 && stats->hpStat)
        stats->hpStat->SetPermanentBonus(overrideKey, static_cast<float>(ScaledHp(baseHp, hpMultiplier, hpOffset)));
    if (stats && baseAtk > 0 && stats->atkStat)
        stats->atkStat->SetPermanentBonus(overrideKey, static_cast<float>(ScaledAtk(baseAtk, atkMultiplier, atkOffset)));
    if (stats && def->Settings) {
        for (const auto& bonus : def->Settings->StatBonuses) {
            if (!bonus || bonus->StatCode.empty() || bonus->StatCode == "Hp" || bonus->StatCode == "Atk") continue;
            if (Stats::Stat* stat = stats->GetStat(bonus->StatCode)) stat->SetPermanentBonus(graphBonusKey, bonus->Value);
        }
    }
    if (def->DeathState) enemy->DeathState = def->DeathState;
    co_return enemy;
}

}  // namespace cb::domain
