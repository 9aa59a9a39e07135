/*
 * A firing looks up the player's stat by statCode_, sets a keyed bonus on it and awaits an effect
 * on the player. The end step finds the stat and the key again from the same statCode_ and relic
 * code instead of remembering them, which is why it also works on a bonus that a save brought
 * back.
 */
#include "domain/relic/RelicsBhStatBonus.h"

#include "core/stat/Stat.h"
#include "domain/creature/Creature.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"
#include "platform/base/Log.h"

namespace cb::domain {

// Built on the first call and shared by later ones; the quoted names are what ties the data to the
// members.
const ::cb::tables::BehaviorClassInfo& RelicsBhStatBonus::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhStatBonus>("RelicsBhStatBonus")
                                                                                            .Field("_statCode", &RelicsBhStatBonus::statCode_)
                                                                                            .Field("_value", &RelicsBhStatBonus::value_)
                                                                                            .Field("_effectRef", &RelicsBhStatBonus::effectRef_));
    return info;
}

// For relic code R1 and stat code Atk the key is RelicsBhStatBonus_R1_Atk. Two of these on one
// relic stay apart if their stats differ, but share one entry if both name the same stat.
std::string RelicsBhStatBonus::GetBonusKey(const Relics& relics) const { return KeyPrefix + relics.CodeName().str() + "_" + statCode_; }

::cb::platform::async::Task<bool> RelicsBhStatBonus::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    // A missing stat is only logged: the effect below still plays and the firing still returns
    // true.
    if (core::Stat* stat = RelicsEffects::PlayerStat(context, statCode_)) {
        // value_ goes in as it stands, with no percentage worked out: 5 is stored as 5.
        stat->SetBonusValue(core::StatKey(GetBonusKey(relics)), value_);
    } else {
        ::cb::log::Error("RelicsBhStatBonus: 스탯 '" + statCode_ + "' 없음 (relics: " + relics.CodeName().str() + ")");
    }
    co_await RelicsEffects::PlayOn(context, effectRef_, RelicsEffects::Player(context), ct);
    co_return true;
}

bool RelicsBhStatBonus::OnEnd(Relics& relics, IBattleContext* context) {
    // The result is only passed on to the caller; the removal below doesn't depend on it.
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    // The key is this behaviour's own: removing it can only take back what it (or a restored
    // save of it) put there, so it goes at every end, fired since or not.
    if (core::Stat* stat = RelicsEffects::PlayerStat(context, statCode_)) stat->RemoveBonusValue(core::StatKey(GetBonusKey(relics)));
    return fired;
}

}  // namespace cb::domain
