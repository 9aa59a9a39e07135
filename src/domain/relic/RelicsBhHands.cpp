/*
 * Raises the player's hand size, shares the raise with buddies when the target is all allies, and
 * undoes the player's part at the end step. Both paths in OnExecuteAsync leave that part to
 * GrantToPlayer, which keeps added_ in step with the stat. CaptureAdded and RestoreAdded carry the
 * tally across a save, so OnEnd can undo a raise made before the resume.
 */
#include "domain/relic/RelicsBhHands.h"

#include "domain/creature/BuddyHandsState.h"
#include "domain/creature/IBattleContext.h"
#include "domain/relic/RelicSaveEntries.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/RelicsResources.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhHands::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(
        RelicsClass<RelicsBhHands>("RelicsBhHands").Field("_count", &RelicsBhHands::count_).Field("_target", &RelicsBhHands::target_));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhHands::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct) {
    if (target_ == RelicsTarget::AllAllies) {
        if (!TryResolveAllyTargets(relics, context, allies_, nullptr)) co_return false;
        // The callback covers the player's own part, so that it lands in added_; the buddies'
        // share uses PendingBonusHandCount and is not tallied here.
        RelicsResources::ShareAmongAllies(allies_, context, EndTiming(), &BuddyHandsState::PendingBonusHandCount, count_,
                                          [&] { GrantToPlayer(context); });
        co_return true;
    }
    if (!CheckTriggerable(relics, context)) co_return false;
    GrantToPlayer(context);
    co_return true;
}

void RelicsBhHands::GrantToPlayer(BattleSidesFacet* context) {
    if (core::Stat* hands = RelicsResources::Hands(context)) {
        RelicsResources::RaiseDefault(hands, static_cast<float>(count_));
        added_ += count_;
    }
}

bool RelicsBhHands::OnEnd(Relics& relics, IBattleContext* context) {
    const bool fired = RelicsBehavior::OnEnd(relics, context);
    // Whatever the tally holds goes back, also when a restore put it back with no firing since.
    if (core::Stat* hands = RelicsResources::Hands(context); hands && added_ != 0) RelicsResources::RaiseDefault(hands, -static_cast<float>(added_));
    // Cleared so that a second end step cannot lower the stat again.
    added_ = 0;
    return fired;
}

void RelicsBhHands::AddPermanentAllyResource(int32_t&, int32_t& hands) {
    // Adds to the caller's sum instead of replacing it: two such behaviours with counts 1 and 2
    // contribute 3.
    if (target_ == RelicsTarget::AllAllies && EndTiming() == RelicsBhEndTiming::None) hands += count_;
}

void RelicsBhHands::CaptureAdded(std::span<const Relics* const> relics, ProceduralMapSaveData& record) {
    RelicSaveEntries::CaptureTallies(relics, &RelicsBhHands::Added, record.HandsRaiseRelicIndices, record.HandsRaiseBehaviorIndices,
                                     record.HandsRaiseAmounts);
}

void RelicsBhHands::RestoreAdded(std::span<Relics* const> relics, const ProceduralMapSaveData& record) {
    // The tally is written directly; going through GrantToPlayer would raise the restored stat a
    // second time.
    RelicSaveEntries::RestoreTallies(relics, record, &RelicsBhHands::added_, record.HandsRaiseRelicIndices, record.HandsRaiseBehaviorIndices,
                                     record.HandsRaiseAmounts, "RelicsBhHands");
}

}  // namespace cb::domain
