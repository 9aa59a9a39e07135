/*
 * Sets a keyed max-HP bonus on the player or all allies and removes it at the end step.
 * OnExecuteAsync picks the receivers and ApplyHpMax writes the bonus, using ResolvePercent for the
 * percent and ComputeBonus for the HP amount. Two pieces of state link the calls: lastPercent_
 * lets later calls without a battle reuse the percent, and appliedAllies_ tells OnEnd which allies
 * to clean up. ReapplyOnRestore uses the same path for a resumed run.
 */
#include "domain/relic/RelicsBhHpMax.h"

#include <algorithm>

#include "core/stat/Stat.h"
#include "domain/creature/CombatRounding.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/Stats.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBhHpMaxDecrease.h"
#include "domain/relic/RelicsBattleBonus.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsEffects.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhHpMax::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhHpMax>("RelicsBhHpMax")
                                                                                            .Field("_value", &RelicsBhHpMax::value_)
                                                                                            .Field("_count", &RelicsBhHpMax::count_)
                                                                                            .Field("_maxValue", &RelicsBhHpMax::maxValue_)
                                                                                            .Field("_target", &RelicsBhHpMax::target_)
                                                                                            .Field("_effectRef", &RelicsBhHpMax::effectRef_));
    return info;
}

std::string RelicsBhHpMax::GetBonusKey(const Relics& relics) const { return BonusKeyFor(relics.CodeName()); }

// Value 3 with count 4 gives 12 percent, or 10 when max is 10; a negative count gives 0.
float RelicsBhHpMax::ScaledPercent(float value, int32_t count, float max) {
    float percent = value * static_cast<float>(std::max(count, 0));
    if (max > 0) percent = std::min(percent, max);
    return percent;
}

// Subtracts the bonuses under KeyPrefix, this relic's own among them. If a value of 110 includes
// such a bonus of 10, the base is 100, so 20 percent adds 20 and not 22, and applying it again
// gives 20 once more.
float RelicsBhHpMax::ResolveHpBeforeRelicPercent(const core::Stat* hpStat) {
    return hpStat ? hpStat->Value() - hpStat->GetBonusValueSumByPrefix(KeyPrefix) : 0.0f;
}

float RelicsBhHpMax::ComputeBonus(const core::Stat* hpStat, float percent) {
    const float factor = percent * 0.01f;
    return static_cast<float>(RoundHalfEven(factor * ResolveHpBeforeRelicPercent(hpStat)));
}

float RelicsBhHpMax::ResolvePercent(IBattleContext* context) {
    // The initial -1 means no percent has been stored yet; it is then computed even without a
    // context.
    if (!context && lastPercent_ >= 0) return lastPercent_;
    const float percent = ScaledPercent(value_, Count(context), maxValue_);
    if (context) lastPercent_ = percent;
    return percent;
}

void RelicsBhHpMax::ApplyHpMax(const Relics& relics, Creature* target, IBattleContext* context) {
    core::Stat* stat = RelicsEffects::HpStat(target);
    if (!stat) return;
    stat->SetBonusValue(core::StatKey(GetBonusKey(relics)), ComputeBonus(stat, ResolvePercent(context)));
    // The player stays off the list because OnEnd finds it through the context. Other targets are
    // entered once, however often the bonus is set anew.
    if (target == RelicsEffects::Player(context ? context : target->Context())) return;
    for (const auto& ally : appliedAllies_)
        if (ally.Get() == target) return;
    appliedAllies_.emplace_back(target);
}

::cb::platform::async::Task<bool> RelicsBhHpMax::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    Creature* player = RelicsEffects::Player(context);
    // Needed for the ally target too: without a player the firing is refused before any trigger
    // check.
    if (!player) co_return false;
    AllyList receivers;
    if (target_ == RelicsTarget::AllAllies) {
        if (!TryResolveAllyTargets(relics, context, receivers, nullptr)) co_return false;
    } else {
        if (!CheckTriggerable(relics, context)) co_return false;
        receivers.push_back(player);
    }
    for (Creature* receiver : receivers) ApplyHpMax(relics, receiver, context);
    co_await RelicsEffects::Play(context, effectRef_, receivers, ct);
    co_return true;
}

void RelicsBhHpMax::ApplyToNewAlly(Relics& relics, Creature& ally) {
    if (target_ != RelicsTarget::AllAllies || &ally == RelicsEffects::Player(ally.Context())) return;
    // The null context makes ResolvePercent prefer the stored percent, so a newcomer gets the
    // percent of the last firing in battle.
    ApplyHpMax(relics, &ally, nullptr);
}

bool RelicsBhHpMax::OnEnd(Relics& relics, IBattleContext* context) {
    // The key is this relic's own: it goes at every end step, also when a restored run put it
    // back without a firing since.
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    const core::StatKey key(GetBonusKey(relics));
    if (core::Stat* stat = RelicsEffects::HpStat(RelicsEffects::Player(context))) stat->RemoveBonusValue(key);
    for (const auto& ally : appliedAllies_)
        if (core::Stat* stat = RelicsEffects::HpStat(ally.Get())) stat->RemoveBonusValue(key);
    // Emptied after the removal loop, which depends on it; the next firing fills it again.
    appliedAllies_.clear();
    return fired;
}

// Without a descriptor the count is fixed at 1, so the bonus cannot follow the battle.
bool RelicsBhHpMax::IsDynamic() const { return count_ && CardBhCount::IsContextResolvable(count_->Type()); }

int32_t RelicsBhHpMax::CurrentSteps(const CountSources& battle) const { return RelicsBattleBonus::CapSteps(Count(battle), value_, maxValue_); }

float RelicsBhHpMax::CurrentBonus(const CountSources& battle) const { return ScaledPercent(value_, Count(battle), maxValue_); }

void RelicsBhHpMax::ReapplyOnRestore(const Relics& relics, Creature& player, IBattleContext* context) {
    for (RelicsBehavior* behavior : relics.AllBehaviors()) {
        if (behavior->EndTiming() != RelicsBhEndTiming::None) continue;
        // The casts tell raises from cuts; a behaviour of neither kind is passed over.
        if (auto* raise = dynamic_cast<RelicsBhHpMax*>(behavior)) raise->ApplyHpMax(relics, &player, context);
        else if (auto* cut = dynamic_cast<RelicsBhHpMaxDecrease*>(behavior)) cut->ApplyHpMax(relics, &player);
    }
}

}  // namespace cb::domain
