/*
 * Removes a limited number of the player's debuffs and turns the number removed into a shield.
 * CollectDebuffs sorts the debuffs by stacks, and OnExecuteAsync ends them one after another from
 * the front before granting the shield in a single push.
 */
#include "domain/relic/RelicsBhCleanseShield.h"

#include <algorithm>

#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Creature.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCleanseShield::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCleanseShield>("RelicsBhCleanseShield")
                                             .Field("_removeCount", &RelicsBhCleanseShield::removeCount_)
                                             .Field("_shieldPerRemoved", &RelicsBhCleanseShield::shieldPerRemoved_)
                                             .Field("_effectRef", &RelicsBhCleanseShield::effectRef_));
    return info;
}

// Returns shared pointers in a list of its own, so the buffs stay alive and the order stays fixed
// while the handler's list changes during removal.
std::vector<std::shared_ptr<Buff>> RelicsBhCleanseShield::CollectDebuffs(const CreatureBuffHandler& buffs) {
    std::vector<std::shared_ptr<Buff>> debuffs;
    for (const auto& buff : buffs.Buffs())
        if (buff && buff->IsDebuff()) debuffs.push_back(buff);
    // Most stacks first; equal stacks keep their list order.
    std::stable_sort(debuffs.begin(), debuffs.end(), [](const auto& a, const auto& b) { return a->Stack() > b->Stack(); });
    return debuffs;
}

::cb::platform::async::Task<bool> RelicsBhCleanseShield::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    Creature* player = RelicsEffects::Player(context);
    // The result is null, and the behaviour does not fire, if the handler is of another type.
    auto* buffs = player ? dynamic_cast<CreatureBuffHandler*>(&player->BuffHandler()) : nullptr;
    if (!buffs) co_return false;
    const auto debuffs = CollectDebuffs(*buffs);
    // A player without debuffs never reaches CheckTriggerable.
    if (debuffs.empty() || !CheckTriggerable(relics, context)) co_return false;
    int32_t removed = 0;
    // With removeCount_ 2 and debuffs of 5, 3 and 1 stacks, those with 5 and 3 go. A count of 0 or
    // less removes nothing.
    for (size_t i = 0; i < debuffs.size() && static_cast<int32_t>(i) < removeCount_; ++i) {
        // Raised before EndBuff, while the buff has not yet been ended.
        buffs->RaiseCrash(*debuffs[i]);
        co_await buffs->EndBuff(*debuffs[i]);
        // Counts whole debuffs, not their stacks.
        ++removed;
    }
    if (removed == 0 || shieldPerRemoved_ <= 0) co_return true;
    const bool visual = !effectRef_.empty();
    if (visual) co_await RelicsEffects::PlayOn(context, effectRef_, player, ct);
    // With shieldPerRemoved_ 4 and two debuffs removed, the shield pushed is 8.
    RelicsEffects::PushShield(context, player, shieldPerRemoved_ * static_cast<float>(removed), visual);
    co_return true;
}

}  // namespace cb::domain
