/*
 * Answers the application of one particular buff with a hit from the player on its receiver.
 * Accepts filters the event, the trigger gate follows, and ExecuteAsync deals the damage and then
 * waits, which holds up the caller for the length of the pause.
 */
#include "domain/relic/RelicsBhBuffTakeDamage.h"

#include "domain/buff/Buff.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "platform/async/Awaitables.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhBuffTakeDamage::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhBuffTakeDamage>("RelicsBhBuffTakeDamage")
                                             .Field("_targetBuff", &RelicsBhBuffTakeDamage::targetBuff_)
                                             .Field("_damageValue", &RelicsBhBuffTakeDamage::damageValue_)
                                             .Field("_waitTime", &RelicsBhBuffTakeDamage::waitTime_));
    return info;
}

bool RelicsBhBuffTakeDamage::Accepts(const RelicTriggerPayload& obj) const {
    const auto* event = std::get_if<RelicBuffEvent>(&obj);
    // The pointers are tested before they are used, so the order of these terms matters. The
    // caster only has to exist: whoever applied the buff, the hit comes from the player.
    return event && event->AppliedBuff && event->UseCreature && event->TakeCreature && event->AppliedBuff->CodeName() == targetBuff_ &&
           AllyScope::IsAlive(event->TakeCreature);
}

::cb::platform::async::Task<bool> RelicsBhBuffTakeDamage::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct) {
    if (!Accepts(obj)) co_return false;
    // Accepts has just proved that the payload holds a RelicBuffEvent, so this pointer is not
    // null. It points into the coroutine's own copy of obj and stays valid across the await below.
    const auto* event = std::get_if<RelicBuffEvent>(&obj);
    if (!CheckTriggerable(relics, context)) co_return false;
    co_await ExecuteAsync(event->TakeCreature, damageValue_, context);
    co_return true;
}

::cb::platform::async::Task<void> RelicsBhBuffTakeDamage::ExecuteAsync(Creature* receiver, int32_t damage, IBattleContext* context) {
    Creature* player = context ? context->Player() : nullptr;
    // A missing or dead player is first noticed here, after the gate, so such a firing deals no
    // damage but still pauses and returns true.
    if (AllyScope::IsAlive(player) && AllyScope::IsAlive(receiver))
        player->ApplyDamage(receiver, static_cast<float>(damage), nullptr, false, DamageKind::Normal);
    co_await ::cb::platform::async::Delay(waitTime_);
}

}  // namespace cb::domain
