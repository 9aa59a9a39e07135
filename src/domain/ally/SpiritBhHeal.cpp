/*
 * Restores HP to one chosen ally and then plays an effect on it. The target mode picks the
 * creature, HpRecovery turns the percentage into HP, and the effect is awaited last, so the HP has
 * already changed while the effect runs. The percentage is a field of the behaviour itself, which
 * ApplyEnhance raises before the first turn.
 */
#include "domain/ally/SpiritBhHeal.h"

#include "domain/ally/SpiritBehaviorTargetNames.h"
#include "domain/ally/SpiritCreature.h"
#include "domain/ally/SpiritTargeting.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IPlayerCombatant.h"
#include "domain/creature/Player.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& SpiritBhHeal::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<SpiritBhHeal>("SpiritBhHeal", "cb::domain::SpiritBhHeal")
            .Root(SpiritBehavior::StaticRoot())
            .Field("_targetMode", &SpiritBhHeal::targetMode)
            .Field("_healPercent", &SpiritBhHeal::healPercent)
            .Field("_levelValue", &SpiritBhHeal::levelValue)
            .Field("_effectRef", &SpiritBhHeal::effectRef)
            .Build();
    return info;
}

// Adds to healPercent in place, so a second call would add again; SpiritCreature calls it once on
// each fresh clone. With healPercent 10, levelValue 2.5 and level 3 the result is 17.5.
void SpiritBhHeal::ApplyEnhance(int32_t level) {
    if (level > 0) healPercent += levelValue * static_cast<float>(level);
}

void SpiritBhHeal::HpRecovery(Creature* target, float percent) {
    if (!target || !target->GetStats() || !target->GetStats()->hpStat) return;
    // 250 max HP at 10 percent gives 25; a hero with an amplifier of 0.2 then gets 30.
    float amount = target->MaxHp() * percent * 0.01f;
    if (const auto* hero = dynamic_cast<const Player*>(target)) amount *= 1.0f + hero->HealAmplifier();
    target->ChangeHp(amount);
}

::cb::platform::async::Task<bool> SpiritBhHeal::OnExecuteAsync(SpiritCreature* spirit, std::vector<Creature*>, IBattleContext* context,
                                                     ::cb::platform::async::CancellationToken ct) {
    Creature* target = nullptr;
    switch (targetMode) {
        case SpiritHealTarget::Player: target = context ? context->Player() : nullptr; break;
        case SpiritHealTarget::LowestHpRatioAlly: target = SpiritTargeting::FindLowestHpRatioAlly(context); break;
    }
    // A dead target is not healed back to life: the behaviour reports false and plays no effect.
    if (!target || target->IsDestroyed() || !target->IsAlive()) co_return false;
    HpRecovery(target, healPercent);
    if (context) {
        const IInGameEffectSettings* settings = context->EffectSettings();
        std::string effect = !effectRef.empty() ? effectRef : settings ? std::string(settings->HealRef()) : std::string();
        IBattleContext::CreatureList healed;
        healed.push_back(target);
        IBattleContext::HitCallback noHit;
        co_await context->PlayEffectAsync(std::move(effect), spirit, healed, 1, std::move(noHit), ct);
    }
    co_return true;
}

}  // namespace cb::domain
