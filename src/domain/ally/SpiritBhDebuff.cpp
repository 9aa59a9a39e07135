/*
 * Casts a debuff on one chosen enemy or on all living ones. OnExecuteAsync looks up the template,
 * selects targets by targetMode and sends each through ApplyDebuffAsync, which drops the cast's
 * own answer. The result therefore says that a target was found, not that the debuff took hold.
 * The target list passed in by the caller is not used.
 */
#include "domain/ally/SpiritBhDebuff.h"

#include "domain/ally/SpiritBehaviorTargetNames.h"
#include "domain/ally/SpiritBuffApply.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/ally/SpiritTargeting.h"
#include "domain/buff/Buff.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/WhenAll.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& SpiritBhDebuff::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<SpiritBhDebuff>("SpiritBhDebuff", "cb::domain::SpiritBhDebuff")
            .Root(SpiritBehavior::StaticRoot())
            .Field("_debuff", &SpiritBhDebuff::debuff)
            .Field("_targetMode", &SpiritBhDebuff::targetMode)
            .Field("_stackCount", &SpiritBhDebuff::stackCount)
            .Field("_levelValue", &SpiritBhDebuff::levelValue)
            .Field("_overrides", &SpiritBhDebuff::overrides)
            .Build();
    return info;
}

// Overwrites the authored count, so the enhance level should be applied once per instance.
void SpiritBhDebuff::ApplyEnhance(int32_t level) { stackCount = spirit_detail::ScaledStacks(stackCount, levelValue, level); }

::cb::platform::async::Task<void> SpiritBhDebuff::ApplyDebuffAsync(SpiritCreature* spirit, Creature* target,
                                                         std::shared_ptr<const Buff> debuffTemplate, ::cb::platform::async::CancellationToken ct) {
    (void)co_await spirit_detail::CastBuff(spirit, target, std::move(debuffTemplate), overrides, stackCount, ct);
}

::cb::platform::async::Task<bool> SpiritBhDebuff::OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*>, IBattleContext* context,
                                                       ::cb::platform::async::CancellationToken ct) {
    // An empty debuff code counts as nothing to do and is refused before the template lookup.
    if (!spirit || debuff.empty() || !context) co_return false;
    std::shared_ptr<const Buff> debuffTemplate = context->BuffTemplate(debuff);
    if (!debuffTemplate) co_return false;
    switch (targetMode) {
        // Both modes yield a single enemy and differ only in the search; MaxStack also passes the
        // debuff code, since it compares stacks of that buff.
        case SpiritDebuffTarget::MaxStack:
        case SpiritDebuffTarget::LowestHp: {
            Creature* target = targetMode == SpiritDebuffTarget::MaxStack ? SpiritTargeting::FindMaxBuffStackEnemy(context, debuff)
                                                                         : SpiritTargeting::FindLowestHpEnemy(context);
            if (!target) co_return false;
            co_await ApplyDebuffAsync(spirit, target, debuffTemplate, ct);
            co_return true;
        }
        case SpiritDebuffTarget::AllEnemies: {
            // With three living enemies, three applications are collected below and true is
            // returned once all of them have finished.
            const std::vector<Creature*> enemies = SpiritTargeting::LivingEnemies(context);
            if (enemies.empty()) co_return false;
            std::vector<::cb::platform::async::Task<void>> applications;
            // The template is passed as a copied shared pointer, never moved, because every
            // application needs its own hold on it.
            for (Creature* enemy : enemies) applications.push_back(ApplyDebuffAsync(spirit, enemy, debuffTemplate, ct));
            // Awaited together rather than one by one, so no enemy's application has to wait for
            // the previous one to be awaited.
            co_await ::cb::platform::async::WhenAll(std::move(applications));
            co_return true;
        }
    }
    // Reached only when targetMode holds a value outside the enumeration.
    co_return false;
}

}  // namespace cb::domain
