/*
 * A firing grants the mana bonus to the player alone or, for AllAllies, passes that same grant as
 * a callback to ShareAmongAllies together with the buddies' pending mana field. The bonus is
 * stored under a key and a source, the source being this object. Both the grant and the end step
 * therefore deal with two possible entries: the one made by this object and the one a restored
 * save left.
 */
#include "domain/relic/RelicsBhMana.h"

#include "core/stat/Stat.h"
#include "domain/creature/BuddyHandsState.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhMana::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhMana>("RelicsBhMana").Field("_count", &RelicsBhMana::count_).Field("_target", &RelicsBhMana::target_));
    return info;
}

void RelicsBhMana::GrantToPlayer(const Relics& relics, BattleSidesFacet* context) {
    core::Stat* mana = RelicsResources::Mana(context);
    if (!mana) return;
    const core::StatKey key(KeyPrefix + relics.CodeName().str());
    // A restored save keeps the relic's bonus under its key alone; this firing replaces it.
    mana->RemoveBonusValue(key, core::StatKey(""));
    // With this object as the source, two such behaviours on one relic keep separate entries under
    // the shared key, for example 1 and 2.
    mana->SetBonusValue(key, core::StatKey(this), static_cast<float>(count_));
}

::cb::platform::async::Task<bool> RelicsBhMana::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (target_ == RelicsTarget::AllAllies) {
        // Takes the place of CheckTriggerable in this branch, so a firing passes one gate or the
        // other, not both.
        if (!TryResolveAllyTargets(relics, context, allies_, nullptr)) co_return false;
        // The callback captures by reference and is valid only while this coroutine's frame lives,
        // so it must not be kept for later.
        RelicsResources::ShareAmongAllies(allies_, context, EndTiming(), &BuddyHandsState::PendingBonusMana, count_,
                                          [&] { GrantToPlayer(relics, context); });
        co_return true;
    }
    if (!CheckTriggerable(relics, context)) co_return false;
    GrantToPlayer(relics, context);
    co_return true;
}

bool RelicsBhMana::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    if (core::Stat* mana = RelicsResources::Mana(context)) {
        const core::StatKey key(KeyPrefix + relics.CodeName().str());
        // This object's own entry goes only when the base reports a firing to end; the restored
        // one goes regardless, as no firing need have happened since the load.
        if (fired) mana->RemoveBonusValue(key, core::StatKey(this));
        mana->RemoveBonusValue(key, core::StatKey(""));
    }
    return fired;
}

// Adds to the caller's running total, so 3 with a count_ of 2 becomes 5; the second total is left
// alone.
void RelicsBhMana::AddPermanentAllyResource(int32_t& mana, int32_t&) {
    if (target_ == RelicsTarget::AllAllies && EndTiming() == RelicsBhEndTiming::None) mana += count_;
}

}  // namespace cb::domain
