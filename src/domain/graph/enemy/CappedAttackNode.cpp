/*
 * Turns the attacker's damage into a hit that stops at MinRemainHp. One calculation,
 * CalcFinalDamage, feeds the intent text, the suppression test, the damage mark on the player and
 * the hit itself. OnProphesy puts up the mark and OnRemoveProphesy clears it, both through the key
 * MarkKeyFor builds. OnExecuteAsync sets a damage floor on the player, awaits the motion whose
 * callback deals the hit, and clears the floor before it ends or rethrows.
 */
#include "domain/graph/enemy/CappedAttackNode.h"

#include <functional>

#include "domain/creature/CombatRounding.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/AttackMotion.h"
#include "domain/graph/enemy/EnemyGraphEnumNames.h"
#include "platform/engine/Ref.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& CappedAttackNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<CappedAttackNode>("CappedAttackNode", "cb::domain::CappedAttackNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Damage", &CappedAttackNode::Damage)
                                                  .Field("MinRemainHp", &CappedAttackNode::MinRemainHp)
                                                  .Build();
    return info;
}

// With HP 10.5 rounded to 10 and MinRemainHp 1, the room is 9: damage 14 gives 9, damage 4 stays
// 4. A negative damage would pass through unchanged, so callers test for below 1 instead of equal
// to 0.
int32_t CappedAttackNode::CalcFinalDamage(const Creature* attacker, const BattleSidesFacet* context) const {
    if (!context || !attacker) return 0;
    const Creature* player = context->Player();
    if (!player) return 0;
    const int32_t damage = attacker->GetDamage(DamageValue());
    const int32_t hp = RoundHalfEven(player->CurrentHp());
    // Held at 0 when the player is already under the minimum: HP 3 with MinRemainHp 5 gives 0, not
    // -2.
    const int32_t room = hp - MinRemainHp > 0 ? hp - MinRemainHp : 0;
    return damage < room ? damage : room;
}

bool CappedAttackNode::IsSuppressedByDamageFloor(Creature& creature, IBattleContext* context) const {
    return CalcFinalDamage(&creature, context) < 1;
}

// The prefix is made once per node; MarkKeyFor then adds only the creature's id.
CappedAttackNode::CappedAttackNode() : markPrefix_("enemy_intent_capped_", Identity()) {}

IntentMarkKey CappedAttackNode::MarkKeyFor(const Creature* creature) const {
    return IntentMarkKey(markPrefix_, creature ? creature->InstanceId() : 0);
}

std::string CappedAttackNode::ActionName(IBattleContext*) const { return text::ExtensionLocalization::Localize(NameKey); }
std::string CappedAttackNode::ActionDesc(IBattleContext*) const { return text::ExtensionLocalization::Localize(DescKey); }
void CappedAttackNode::ActionNameInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(NameKey, out); }
void CappedAttackNode::ActionDescInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(DescKey, out); }

std::string CappedAttackNode::GetScript(Creature& creature, IBattleContext* context) const {
    return std::to_string(CalcFinalDamage(&creature, context));
}

void CappedAttackNode::OnProphesy(Creature& creature, IBattleContext* context) {
    if (!creature.IsAlive() || !context) return;
    Creature* player = context->Player();
    if (!player || !player->IsAlive()) return;
    const int32_t damage = CalcFinalDamage(&creature, context);
    if (damage > 0) player->AddSourcedMarkDamage(MarkKeyFor(&creature), creature.InstanceId(), damage, false);
}

// Needs neither a living creature nor a living player, so the mark of an enemy that has died can
// still be cleared.
void CappedAttackNode::OnRemoveProphesy(Creature& creature, BattleSidesFacet* sides) {
    if (!sides) return;
    if (Creature* player = sides->Player()) player->ClearMarkDamage(MarkKeyFor(&creature));
}

platform::async::Task<void> CappedAttackNode::OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) {
    if (!creature.IsAlive() || !context) co_return;
    Creature* target = context->Player();
    if (!target || !target->IsAlive() || CalcFinalDamage(&creature, context) <= 0) co_return;
    // The player may be gone by the time the motion hits or ends, so both places ask this
    // reference again instead of using the raw pointer.
    const platform::engine::Ref<Creature> player(target);
    target->SetDamageFloor(MinRemainHp);
    std::exception_ptr failure;
    try {
        const Vector3 direction = AttackLungeDirection(creature.WorldPosition(), target->WorldPosition());
        // The damage is worked out anew at the hit, since HP may have changed after the intent was
        // shown. The callback holds this node and the context by plain pointer, so both must
        // outlast the motion.
        std::function<void(Creature&)> onHit = [this, player, context](Creature& attacker) {
            Creature* receiver = player.Get();
            if (!receiver || !receiver->IsAlive()) return;
            const int32_t damage = CalcFinalDamage(&attacker, context);
            if (damage > 0) receiver->TakeDamage(&attacker, damage, false, false, DamageKind::Normal);
        };
        // Temporaries stay out of co_await expressions (GCC 12 may destroy them twice).
        platform::async::Task<void> motion = AttackMotion::PlayAsync(creature, direction, HitInterval, std::move(onHit), ct);
        co_await std::move(motion);
    } catch (...) {
        // Kept instead of thrown on, so that the floor is cleared first; a cancellation that
        // arrives as an exception takes the same path.
        failure = std::current_exception();
    }
    // The floor is the attack's own: it never outlives it, whatever ended it.
    if (Creature* receiver = player.Get()) receiver->ClearDamageFloor();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace cb::domain
