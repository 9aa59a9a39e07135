/*
 * Raises the player's mana stat when a matching buff is applied and reverses the sum at the end
 * step. Accepts filters the payload, OnExecuteAsync raises the stat and adds to added_, and OnEnd
 * lowers the stat by that tally and resets it.
 */
#include "domain/relic/RelicsBhEnemyBuffMana.h"

#include "domain/buff/Buff.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsBuffGrant.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhEnemyBuffMana::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhEnemyBuffMana>("RelicsBhEnemyBuffMana").Field("_buff", &RelicsBhEnemyBuffMana::buff_).Field("_count", &RelicsBhEnemyBuffMana::count_));
    return info;
}

bool RelicsBhEnemyBuffMana::Accepts(const RelicTriggerPayload& obj) const {
    const auto* event = std::get_if<RelicBuffEvent>(&obj);
    return event && event->AppliedBuff && event->UseCreature && event->TakeCreature && event->AppliedBuff->CodeName() == buff_;
}

::cb::platform::async::Task<bool> RelicsBhEnemyBuffMana::OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct) {
    // Accepts runs first, so another buff's application is turned away before the trigger check is
    // consulted.
    if (!Accepts(obj) || !CheckTriggerable(relics, context)) co_return false;
    if (core::Stat* mana = RelicsResources::Mana(context)) {
        // Raise and tally sit under the same stat check so that they match: three firings at 2
        // make 6, which OnEnd subtracts.
        RelicsResources::RaiseDefault(mana, static_cast<float>(count_));
        added_ += count_;
    }
    co_return true;
}

bool RelicsBhEnemyBuffMana::OnEnd(Relics& relics, IBattleContext* context) {
    // A false result from the base keeps the tally for a later end.
    if (!RelicsBehavior::OnEnd(relics, context)) return false;
    if (core::Stat* mana = RelicsResources::Mana(context); mana && added_ != 0) RelicsResources::RaiseDefault(mana, -static_cast<float>(added_));
    added_ = 0;
    return true;
}

}  // namespace cb::domain
