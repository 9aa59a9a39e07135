#include "domain/card/CardBhApplyDamage.h"

#include <algorithm>

#include "domain/card/Card.h"
#include "domain/card/CardBattleState.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/creature/Creature.h"
#include "domain/creature/DamageContext.h"
#include "domain/creature/DamageResolution.h"
#include "domain/creature/IBattleContext.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& CardBhApplyDamage::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<CardBhApplyDamage>("CardBhApplyDamage", "cb::domain::CardBhApplyDamage")
            .Root(CardBehavior::StaticRoot())
            .Field("damageCount", &CardBhApplyDamage::damageCount)
            .Field("damageValue", &CardBhApplyDamage::damageValue)
            .Field("exDamageCount", &CardBhApplyDamage::exDamageCount)
            .Field("targetBuffCount", &CardBhApplyDamage::targetBuffCount)
            .Field("_conditions", &CardBhApplyDamage::conditions_)
            .Build();
    return info;
}

int32_t CardBhApplyDamage::HitCount() const { return std::max(damageCount, 1) + std::max(exDamageCount, 0); }

int32_t CardBhApplyDamage::AttackCountPerUse(const Card&) const { return HitCount(); }

int32_t CardBhApplyDamage::PerHitDamage(const Card& card, Creature& caster, Creature& target, IBattleContext* battle) const {
    DamageContext hit{&caster, &target, &card, battle, static_cast<float>(damageValue)};
    return target.GetTakeDamage(DamageResolution::Resolve(hit));
}

void CardBhApplyDamage::ScaleDescriptionValues(::cb::tables::BehaviorJson& json, const Card& card, IBattleContext& battle,
                                               bool withModifiers) const {
    Creature* caster = battle.Caster();
    if (!caster) return;
    const float value = static_cast<float>(damageValue);
    if (!withModifiers) {
        json["damageValue"] = caster->GetDamage(value);
        return;
    }
    const DamageContext hit{caster, nullptr, &card, &battle, value};
    json["damageValue"] = DamageResolution::Resolve(hit);
}

void CardBhApplyDamage::OnQueued(const CardBehaviorContext& context) {
    Creature* caster = context.Battle ? context.Battle->Caster() : nullptr;
    if (!caster || !context.SourceCard) return;
    for (Creature* target : context.TargetList()) {
        if (!target || target->IsDestroyed()) continue;
        // Each repeat raises the card's reservation to what the repeats so far will deal.
        const int64_t total = static_cast<int64_t>(PerHitDamage(*context.SourceCard, *caster, *target, context.Battle)) *
                              HitCount() * (context.Repeat + 1);
        target->GetRTDHandler().Reserve(context.SourceCard, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
    }
}

namespace {

// What the queued play reserved on each target is given back once its hits landed or the play
// was dropped.
void ReleaseReservations(const CardBehaviorContext& context) {
    for (Creature* target : context.TargetList()) {
        if (target && !target->IsDestroyed()) target->GetRTDHandler().Release(context.SourceCard);
    }
}

::cb::platform::async::Task<void> ReleaseAfter(::cb::platform::async::Task<void> effect, CardBehaviorContext context) {
    co_await effect;
    ReleaseReservations(context);
}

}  // namespace

void CardBhApplyDamage::OnDropped(const CardBehaviorContext& context) { ReleaseReservations(context); }

::cb::platform::async::Task<void> CardBhApplyDamage::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) {
    IBattleContext* battle = context.Battle;
    Creature* caster = battle ? battle->Caster() : nullptr;
    Card* card = context.SourceCard;
    if (!caster || !card) return ::cb::platform::async::Task<void>::CompletedTask();
    const auto& targets = context.TargetList();  // shared and constant while the context lives
    const float value = static_cast<float>(damageValue);
    ::cb::platform::async::Task<void> effect = battle->PlayEffectAsync(
        std::string(), caster, targets, HitCount(),
        [caster, card, value](Creature& target) { caster->ApplyDamage(&target, value, card, false, DamageKind::Normal); },
        std::move(ct));
    // Headless every hit lands inside the call: finish here without a coroutine frame. A failed
    // or cancelled effect ends the behaviour with its failure and keeps the reservations, as an
    // awaited one does.
    if (!effect.IsCompleted()) return ReleaseAfter(std::move(effect), std::move(context));
    if (!effect.IsCompletedSuccessfully()) return effect;
    ReleaseReservations(context);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

void CardBhApplyDamage::OnHandCardMode(Card& card, HandCardMode mode, IBattleContext* battle) {
    if (mode != HandCardMode::Use || !battle) return;
    Creature* caster = battle->Caster();
    if (!caster) return;
    CardBattleState::NotePreviewMarks();
    for (Creature* enemy : CardBattleState::ByTargetType(::cb::tables::CardTargetType::AllTarget, battle)) {
        if (!enemy || enemy->IsDestroyed()) continue;
        const int64_t preview = static_cast<int64_t>(PerHitDamage(card, *caster, *enemy, battle)) * HitCount();
        enemy->AddMarkDamage(CardBattleState::DamageMark, static_cast<int32_t>(std::min<int64_t>(preview, INT32_MAX)), false);
    }
}

void CardBhApplyDamage::AddEstimate(CardEffectEstimate& estimate, const Card&, IBattleContext*) const {
    if (estimate.HitCount == 0) estimate.RawDamagePerHit = static_cast<float>(damageValue);
    estimate.HitCount = std::max(estimate.HitCount, HitCount());
}

}  // namespace cb::domain
