#include "domain/graph/enemy/AttackNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

#include "core/helpers/EngineHelper.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/EffectHits.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/TargetSnapshot.h"
#include "domain/graph/enemy/AttackMotion.h"
#include "domain/graph/enemy/EnemyGraphEnumNames.h"
#include "platform/engine/Ref.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

std::string_view ToString(DamageTier tier) {
    switch (tier) {
        case DamageTier::Weak: return "Weak";
        case DamageTier::Medium: return "Medium";
        case DamageTier::Strong: return "Strong";
    }
    return "";
}

float DamageTierValue(DamageTier tier) {
    switch (tier) {
        case DamageTier::Medium: return 75;
        case DamageTier::Strong: return 100;
        default: return 50;
    }
}

Vector3 AttackLungeDirection(const Vector3& from, const Vector3& to) {
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    if (dx * dx + dy * dy + dz * dz <= 0.001f || std::fabs(dx) <= 0.00001f) return {1, 0, 0};
    return {dx < 0 ? -1.0f : 1.0f, 0, 0};
}

const tb::BehaviorClassInfo& AttackNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<AttackNode>("AttackNode", "cb::domain::AttackNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Damage", &AttackNode::Damage)
                                                  .Field("EffectKey", &AttackNode::EffectKey)
                                                  .Build();
    return info;
}

int32_t AttackNode::GetDamage(const Creature& creature) const { return creature.GetDamage(DamageValue()); }

IntentMarkPrefix::IntentMarkPrefix(std::string_view prefix, int64_t node) {
    // Longer prefixes are not in use; cut rather than overrun.
    size_ = std::min(prefix.size(), kCapacity - 21);
    std::memcpy(text_, prefix.data(), size_);
    char* at = std::to_chars(text_ + size_, text_ + kCapacity, node).ptr;
    *at++ = '_';
    size_ = static_cast<std::size_t>(at - text_);
}

IntentMarkKey::IntentMarkKey(std::string_view prefix, int64_t node, int64_t creature)
    : IntentMarkKey(IntentMarkPrefix(prefix, node), creature) {}

IntentMarkKey::IntentMarkKey(const IntentMarkPrefix& start, int64_t creature) {
    std::memcpy(text_, start.text_, IntentMarkPrefix::kCapacity);
    size_ = static_cast<std::size_t>(std::to_chars(text_ + start.size_, text_ + kCapacity, creature).ptr - text_);
}

AttackNode::AttackNode() : markPrefix_("enemy_intent_", Identity()) {}

IntentMarkKey AttackNode::MarkKeyFor(const Creature* creature) const { return IntentMarkKey(markPrefix_, creature ? creature->InstanceId() : 0); }

std::string AttackNode::ActionName(IBattleContext*) const { return text::ExtensionLocalization::Localize(NameKey); }
std::string AttackNode::ActionDesc(IBattleContext*) const { return text::ExtensionLocalization::Localize(DescKey); }
void AttackNode::ActionNameInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(NameKey, out); }
void AttackNode::ActionDescInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(DescKey, out); }

std::string AttackNode::GetScript(Creature& creature, IBattleContext*) const { return std::to_string(GetDamage(creature)); }

void AttackNode::OnProphesy(Creature& creature, IBattleContext* context) {
    if (!creature.IsAlive()) return;
    const int32_t damage = GetDamage(creature);
    if (damage < 1) return;
    if (!context) return;
    const int64_t source = creature.InstanceId();
    const IntentMarkKey key(markPrefix_, source);
    EnemyTargetPool::ForEach(context->Player(), context->AllyBuddies(),
                             [&key, source, damage](Creature* target) { target->AddSourcedMarkDamage(key, source, damage, false); });
}

void AttackNode::OnRemoveProphesy(Creature& creature, BattleSidesFacet* sides) {
    if (!sides) return;
    // Every ally loses the mark, also those left unmarked because another one taunted.
    const IntentMarkKey key = MarkKeyFor(&creature);
    if (Creature* player = sides->Player()) player->ClearMarkDamage(key);
    for (Creature* buddy : sides->AllyBuddies())
        if (buddy) buddy->ClearMarkDamage(key);
}

namespace {
void HitAll(Creature& source, std::span<Creature* const> targets, float damageValue) {
    const platform::engine::Ref<Creature> attacker(source);
    for (Creature* target : targets) {
        Creature* alive = attacker.Get();
        if (!alive || !alive->IsAlive()) return;
        if (target && AllyScope::IsAlive(target)) alive->ApplyDamage(target, damageValue, nullptr, false, DamageKind::Normal);
    }
}
}  // namespace

platform::async::Task<void> AttackNode::PlayAttackEffectAsync(Creature* source, std::span<Creature* const> targets, float damageValue,
                                                    BattlePresentationFacet* context, platform::async::CancellationToken ct) const {
    using platform::async::Task;
    // Not a coroutine: nothing waits before the targets are handed on, so they are not copied.
    // A failing hit faults the task, as it would inside one.
    try {
        if (!source || targets.empty() || !context) return Task<void>::CompletedTask();
        if (EffectKey.empty()) {
            HitAll(*source, targets, damageValue);
            return Task<void>::CompletedTask();
        }
        const platform::engine::Ref<Creature> attacker(source);
        if (context->LandsUnkeyedHitsAtOnce() && !context->EffectObjects()) {
            // With no effect object to make, the context's effect player lands every hit at once
            // over a copy of the targets, as here, so neither the key nor the hit callback is made.
            const TargetSnapshot copy(targets);
            for (Creature* target : copy.Span()) {
                if (!EffectHits::IsHittable(target)) continue;
                Creature* alive = attacker.Get();
                if (alive && alive->IsAlive() && AllyScope::IsAlive(target)) alive->ApplyDamage(target, damageValue, nullptr, false, DamageKind::Normal);
            }
            return Task<void>::CompletedTask();
        }
        IBattleContext::HitCallback onHit = [attacker, damageValue](Creature& target) {
            Creature* alive = attacker.Get();
            if (alive && alive->IsAlive() && AllyScope::IsAlive(&target)) alive->ApplyDamage(&target, damageValue, nullptr, false, DamageKind::Normal);
        };
        return context->PlayEffectAsync(EffectKey, source, targets, 1, std::move(onHit), ct);
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
}

namespace {

// What the hit and the attack share: the targets (read again at the hit) and the effect started
// at the hit, awaited once the motion has ended. Kept by the attack: the hit is registered inside
// the motion and withdrawn as it ends, before the attack goes on, so the handler holds only its
// address (and is kept without an allocation).
struct Strike {
    TargetSnapshot Targets;
    platform::async::Task<void> PendingEffect = platform::async::Task<void>::CompletedTask();
    float DamageValue = 0;
    IBattleContext* Context = nullptr;
    const platform::async::CancellationToken* Token = nullptr;
};

// Aims the strike and starts the node's attack motion; an empty task when nobody can be targeted
// (reported).
platform::async::Task<void> StartStrike(const AttackNode& node, Strike& strike, Creature& creature, IBattleContext* context,
                                        const platform::async::CancellationToken& ct) {
    EnemyTargetPool::Fill(context, strike.Targets);
    if (strike.Targets.empty()) {
        core::EngineHelper::Error_H(AttackNode::NoTargetError);
        return {};
    }
    const Vector3 direction = AttackLungeDirection(creature.WorldPosition(), strike.Targets.front()->WorldPosition());
    strike.DamageValue = node.DamageValue();
    strike.Context = context;
    strike.Token = &ct;
    Strike* const shared = &strike;
    std::function<void(Creature&)> onHit = [&node, shared](Creature& attacker) {
        EnemyTargetPool::Fill(shared->Context, shared->Targets);
        if (node.HasAttackEffect()) {
            if (!shared->Targets.empty())
                shared->PendingEffect = node.PlayAttackEffectAsync(&attacker, shared->Targets.Span(), shared->DamageValue, shared->Context, *shared->Token);
            return;
        }
        HitAll(attacker, shared->Targets.Span(), shared->DamageValue);
    };
    return AttackMotion::PlayAsync(creature, direction, AttackNode::HitInterval, std::move(onHit), ct);
}

constexpr std::string_view kEffectFailure = "[AttackNode] effect 처리 중 예외: {0}";

// An attack whose motion lunges on the clock: the strike lives in this frame while it plays.
platform::async::Task<void> StrikeOnTheClockAsync(const AttackNode& node, Creature& creature, IBattleContext* context,
                                                  platform::async::CancellationToken ct) {
    Strike strike;
    // Temporaries stay out of co_await expressions (GCC 12 may destroy them twice).
    platform::async::Task<void> motion = StartStrike(node, strike, creature, context, ct);
    if (!motion.IsValid()) co_return;
    co_await std::move(motion);
    // Without an effect (or one already through) there is nothing to wait on or to report.
    if (strike.PendingEffect.IsCompletedSuccessfully()) co_return;
    platform::async::Task<void> effect = ActionNode::AwaitReported(std::move(strike.PendingEffect), kEffectFailure);
    co_await std::move(effect);
}

}  // namespace

platform::async::Task<void> AttackNode::OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) {
    using platform::async::Task;
    if (!creature.IsAlive()) return Task<void>::CompletedTask();
    if (!AttackMotion::EndsAtOnce(creature)) return StrikeOnTheClockAsync(*this, creature, context, std::move(ct));
    // The motion is over as it returns, its hits landed (or it failed): the strike needs no
    // coroutine frame to outlive this call, and only an effect still playing is waited for.
    try {
        Strike strike;
        Task<void> motion = StartStrike(*this, strike, creature, context, ct);
        if (!motion.IsValid()) return Task<void>::CompletedTask();
        if (!motion.IsCompletedSuccessfully()) return motion;
        if (strike.PendingEffect.IsCompletedSuccessfully()) return Task<void>::CompletedTask();
        return AwaitReported(std::move(strike.PendingEffect), kEffectFailure);
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
}

}  // namespace cb::domain
