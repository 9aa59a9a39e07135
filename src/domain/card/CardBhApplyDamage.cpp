#include "domain/card/CardBhApplyDamage.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "domain/card/Card.h"
#include "domain/card/CardBattleState.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/creature/Creature.h"
#include "domain/creature/DamageContext.h"
#include "domain/creature/DamageResolution.h"
#include "domain/creature/EffectHits.h"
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

namespace {

// Each repeat raises the card's reservation to what the repeats so far will deal.
void ReserveOn(Creature& target, const CardBehaviorContext& context, int32_t perHit, int32_t hitCount) {
    const int64_t total = static_cast<int64_t>(perHit) * hitCount * (context.Repeat + 1);
    target.GetRTDHandler().Reserve(context.SourceCard, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
}

}  // namespace

void CardBhApplyDamage::OnQueued(const CardBehaviorContext& context) {
    Creature* caster = context.Battle ? context.Battle->Caster() : nullptr;
    if (!caster || !context.SourceCard) return;
    for (Creature* target : context.TargetList()) {
        if (!target || target->IsDestroyed()) continue;
        ReserveOn(*target, context, PerHitDamage(*context.SourceCard, *caster, *target, context.Battle), HitCount());
    }
}

void CardBhApplyDamage::OnQueuedToRunNow(const CardBehaviorContext& context) {
    Creature* caster = context.Battle ? context.Battle->Caster() : nullptr;
    if (!caster || !context.SourceCard) return;
    bool kept = false;
    const float value = static_cast<float>(damageValue);
    for (Creature* target : context.TargetList()) {
        if (!target || target->IsDestroyed()) continue;
        DamageContext hit{caster, target, context.SourceCard, context.Battle, value};
        const int32_t resolved = DamageResolution::Resolve(hit);
        const int32_t taken = target->GetTakeDamage(resolved);
        // The first hit lands on the caster's own battle context: the same hit only when that is
        // the play's.
        if (!kept && caster->Context() == context.Battle) {
            caster->KeepResolvedHit(target, context.SourceCard, value, resolved, taken);
            kept = true;
        }
        ReserveOn(*target, context, taken, HitCount());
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

// A kept hit serves the run's first hit only: it is forgotten once the hits that land inside
// the call have landed, also when one of them throws.
struct ForgetKeptHit {
    Creature* caster;
    ~ForgetKeptHit() {
        if (caster) caster->ForgetResolvedHit();
    }
};

// The hits an unkeyed effect would land at once, in its order, over the context's list (no hit
// changes it), without the effect call's key, callback and target copy.
[[gnu::always_inline]] inline void LandAtOnce(Creature& caster, Card* card, const std::vector<Creature*>& targets, float value,
                                              int32_t hitCount) {
    const int32_t hits = targets.empty() ? 0 : hitCount;
    for (int32_t hit = 0; hit < hits; ++hit)
        for (Creature* target : targets)
            if (EffectHits::IsHittable(target)) caster.ApplyDamage(target, value, card, false, DamageKind::Normal);
}

::cb::platform::async::Task<void> ReleaseAfter(::cb::platform::async::Task<void> effect, CardBehaviorContext context) {
    co_await effect;
    ReleaseReservations(context);
}

}  // namespace

void CardBhApplyDamage::OnDropped(const CardBehaviorContext& context) {
    if (Creature* caster = context.Battle ? context.Battle->Caster() : nullptr) caster->ForgetResolvedHit();
    ReleaseReservations(context);
}

[[gnu::always_inline]] inline ::cb::platform::async::Task<void> CardBhApplyDamage::Land(CardBehaviorContext& context,
                                                                                       const ::cb::platform::async::CancellationToken& ct,
                                                                                       bool keptHit) {
    IBattleContext* battle = context.Battle;
    Creature* caster = battle ? battle->Caster() : nullptr;
    Card* card = context.SourceCard;
    if (!caster || !card) return ::cb::platform::async::Task<void>::CompletedTask();
    const ForgetKeptHit forget{keptHit ? caster : nullptr};
    const auto& targets = context.TargetList();  // shared and constant while the context lives
    const float value = static_cast<float>(damageValue);
    if (battle->LandsUnkeyedHitsAtOnce()) {
        // The effect would only land the hits at once: they land here.
        try {
            LandAtOnce(*caster, card, targets, value, HitCount());
        } catch (...) {
            return ::cb::platform::async::Task<void>::FromException(std::current_exception());
        }
        ReleaseReservations(context);
        return ::cb::platform::async::Task<void>::CompletedTask();
    }
    ::cb::platform::async::Task<void> effect = battle->PlayEffectAsync(
        std::string(), caster, targets, HitCount(),
        [caster, card, value](Creature& target) { caster->ApplyDamage(&target, value, card, false, DamageKind::Normal); }, ct);
    // Headless every hit lands inside the call: finish here without a coroutine frame. A failed
    // or cancelled effect ends the behaviour with its failure and keeps the reservations, as an
    // awaited one does.
    if (!effect.IsCompleted()) return ReleaseAfter(std::move(effect), std::move(context));
    if (!effect.IsCompletedSuccessfully()) return effect;
    ReleaseReservations(context);
    return ::cb::platform::async::Task<void>::CompletedTask();
}

::cb::platform::async::Task<void> CardBhApplyDamage::ExecuteQueuedNow(CardBehaviorContext&& context, const ::cb::platform::async::CancellationToken& ct) {
    return Land(context, ct, true);
}

bool CardBhApplyDamage::RunsPlainNow(IBattleContext* battle) const { return battle && battle->LandsUnkeyedHitsAtOnce(); }

// ExecuteQueuedNow's work where the hits land at once, without its task: a failed hit's throw
// keeps the reservations, as its faulted task does.
void CardBhApplyDamage::ExecutePlainNow(CardBehaviorContext& context) {
    IBattleContext* battle = context.Battle;
    Creature* caster = battle ? battle->Caster() : nullptr;
    Card* card = context.SourceCard;
    if (!caster || !card) return;
    const ForgetKeptHit forget{caster};
    LandAtOnce(*caster, card, context.TargetList(), static_cast<float>(damageValue), HitCount());
    ReleaseReservations(context);
}

::cb::platform::async::Task<void> CardBhApplyDamage::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken ct) {
    return Land(context, ct, false);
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
