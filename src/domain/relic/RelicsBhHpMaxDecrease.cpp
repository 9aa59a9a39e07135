/*
 * A firing writes a negative bonus on the player's HP stat and then awaits an effect on the
 * player; the end step takes the bonus out again. The amount comes from
 * RelicsBhHpMax::ComputeBonus and the key starts from RelicsBhHpMax::BonusKeyFor, so a change to
 * either helper reaches this behaviour too. GetBonusKey is the one place the key is built, which
 * keeps firing and end step on the same entry.
 */
#include "domain/relic/RelicsBhHpMaxDecrease.h"

#include "core/stat/Stat.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Stats.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhHpMaxDecrease::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhHpMaxDecrease>("RelicsBhHpMaxDecrease")
                                             .Field("_value", &RelicsBhHpMaxDecrease::value_)
                                             .Field("_effectRef", &RelicsBhHpMaxDecrease::effectRef_));
    return info;
}

// The suffix makes this differ from the plain BonusKeyFor result of the same relic, so entries
// under the two keys can't overwrite each other.
std::string RelicsBhHpMaxDecrease::GetBonusKey(const Relics& relics) const { return RelicsBhHpMax::BonusKeyFor(relics.CodeName()) + "_dec"; }

void RelicsBhHpMaxDecrease::ApplyHpMax(const Relics& relics, Creature* player) {
    core::Stat* stat = RelicsEffects::HpStat(player);
    if (!stat) return;
    // The sign is turned here, so a positive value_ means a cut: a computed 12 is stored as -12.
    stat->SetBonusValue(core::StatKey(GetBonusKey(relics)), -RelicsBhHpMax::ComputeBonus(stat, value_));
}

::cb::platform::async::Task<bool> RelicsBhHpMaxDecrease::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    Creature* player = RelicsEffects::Player(context);
    if (!player) co_return false;
    // Set before the await, so the cut is in place while the effect plays and stays until OnEnd
    // even if the effect throws.
    ApplyHpMax(relics, player);
    co_await RelicsEffects::PlayOn(context, effectRef_, player, ct);
    co_return true;
}

bool RelicsBhHpMaxDecrease::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    // Doesn't depend on fired: the key is removed even when the base reports no firing to end.
    if (core::Stat* stat = RelicsEffects::HpStat(RelicsEffects::Player(context))) stat->RemoveBonusValue(core::StatKey(GetBonusKey(relics)));
    return fired;
}

}  // namespace cb::domain
