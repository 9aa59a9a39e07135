/*
 * Picks enemies, plays the spirit's attack and lets the hit effect deal the damage. OnExecuteAsync
 * fills resolved_, which PlayDamageEffectAsync then reads, so the targets must be resolved before
 * the effect starts. The attack and the effect are separate tasks: the first hit moment starts the
 * effect, and the turn waits for the attack and then for the effect. Damage is applied only in the
 * effect's hit callback.
 */
#include "domain/ally/SpiritBhDamage.h"

#include <exception>
#include <functional>

#include "domain/ally/AllyAttack.h"
#include "domain/ally/SpiritBehaviorTargetNames.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/ally/SpiritTargeting.h"
#include "domain/creature/IBattleContext.h"
#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& SpiritBhDamage::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<SpiritBhDamage>("SpiritBhDamage", "cb::domain::SpiritBhDamage")
            .Root(SpiritBehavior::StaticRoot())
            .Field("_targetMode", &SpiritBhDamage::targetMode)
            .Field("_damagePercent", &SpiritBhDamage::damagePercent)
            .Field("_levelValue", &SpiritBhDamage::levelValue)
            .Field("_hitCount", &SpiritBhDamage::hitCount)
            .Field("_effectRef", &SpiritBhDamage::effectRef)
            .Build();
    return info;
}

std::unique_ptr<SpiritBehavior> SpiritBhDamage::Clone() const {
    auto copy = std::make_unique<SpiritBhDamage>(*this);
    // The targets belong to one execution of the source object, so a copy starts with none.
    copy->resolved_.clear();
    return copy;
}

void SpiritBhDamage::ApplyEnhance(int32_t level) {
    // With damagePercent 100, levelValue 15 and level 2 the result is 130. A level of 0 or below
    // changes nothing, and repeated calls add up.
    if (level > 0) damagePercent += levelValue * static_cast<float>(level);
}

::cb::platform::async::Task<void> SpiritBhDamage::PlayDamageEffectAsync(SpiritCreature* spirit, BattlePresentationFacet* presentation,
                                                              ::cb::platform::async::CancellationToken ct) {
    if (!spirit || resolved_.empty() || !presentation) co_return;
    // Looked up again at each hit, because the spirit may be gone by the time a later hit lands.
    platform::engine::Ref<Creature> attacker(spirit);
    // Copied once, so all hits of this effect use the same percent even if the field changes
    // meanwhile.
    const float percent = damagePercent;
    // Named, not a temporary of the awaited call: such temporaries are not reliably kept and
    // released once across the suspension by the compiler.
    IBattleContext::HitCallback onHit = [attacker, percent](Creature& target) {
        Creature* source = attacker.Get();
        if (source && !target.IsDestroyed() && target.IsAlive()) source->ApplyDamage(&target, percent, nullptr, false, DamageKind::Normal);
    };
    std::string effect = effectRef;
    // A copy, so another execution that refills resolved_ does not alter the list this effect
    // plays on.
    IBattleContext::CreatureList targets = resolved_;
    co_await presentation->PlayEffectAsync(std::move(effect), spirit, targets, HitCount(), std::move(onHit), ct);
}

::cb::platform::async::Task<bool> SpiritBhDamage::OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*>, IBattleContext* context,
                                                       ::cb::platform::async::CancellationToken ct) {
    if (!spirit) co_return false;
    // Targets of the previous execution must not survive when the search below finds nobody.
    resolved_.clear();
    if (targetMode == SpiritDamageTarget::LowestHp) {
        if (Creature* target = SpiritTargeting::FindLowestHpEnemy(context)) resolved_.push_back(target);
    } else {
        resolved_ = SpiritTargeting::LivingEnemies(context);
    }
    if (resolved_.empty()) co_return false;
    // Without an attack state there is no hit moment to wait for. The effect is awaited directly,
    // so its exceptions reach the caller here.
    if (!spirit->AttackState) {
        co_await PlayDamageEffectAsync(spirit, context, ct);
        co_return true;
    }

    // Starts out completed: an attack that never reaches its hit moment plays no effect.
    auto effect = std::make_shared<::cb::platform::async::Task<void>>(::cb::platform::async::Task<void>::CompletedTask());
    // Keeps the task instead of awaiting it, since the hit callback is an ordinary function. The
    // shared pointer lets the callback, which is moved away, and this coroutine reach the same
    // task.
    std::function<void()> startEffect = [this, effect, spirit, context, ct] { *effect = PlayDamageEffectAsync(spirit, context, ct); };
    try {
        // A cancelled attack is swallowed so that control still reaches the wait for an effect
        // that has already started.
        co_await PlayAttackOnceAsync(*spirit, std::move(startEffect), ct);
    } catch (const ::cb::platform::async::OperationCanceledException&) {
    }
    try {
        co_await std::move(*effect);
    } catch (const ::cb::platform::async::OperationCanceledException&) {
    } catch (...) {
        log::Error("[SpiritBhDamage] effect 처리 중 예외: " + ::cb::platform::async::DescribeException(std::current_exception()));
    }
    // True even when the attack ended before its first hit: it reports that targets were found,
    // not that damage landed.
    co_return true;
}

}  // namespace cb::domain
