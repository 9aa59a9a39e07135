/*
 * Runs a card choice as a room reward: TakeStart gives the count and the options to RunRewards and
 * hands the outcome to TakeEndAfter, which ends the slot. Options is called virtually, so a
 * variant can change the offer without repeating this flow.
 */
#include "domain/relic/reward/BootyBehaviorCardSelect.h"

#include "domain/relic/reward/RunRewards.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBehaviorCardSelect::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBehaviorCardSelect>("BootyBehaviorCardSelect", "cb::domain::BootyBehaviorCardSelect")
            .Root(BootyBehavior::StaticRoot())
            .Field("count", &BootyBehaviorCardSelect::count)
            .Build();
    return info;
}

void BootyBehaviorCardSelect::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    // One token serves both the selection callback and the granting, so a cancellation reaches the
    // two together.
    const auto token = TokenOf(uiBooty);
    TakeEndAfter(RunRewards::SelectAndGrantCardsWithBuddyDraws(context, count, Options(), OnSelectCard(uiBooty, context, token), token),
                 uiBooty, bootyStruct);
}

// Replaces the authored count, so the next TakeStart uses the new number; true reports that the
// override was taken.
bool BootyBehaviorCardSelect::TryOverrideCount(int32_t value) {
    count = value;
    return true;
}

// Variants start from these values and alter some of them, so a change here reaches them as well.
CardPickOptions BootyBehaviorCardSelect::Options() const {
    CardPickOptions options;
    options.ExcludeNormal = false;
    options.ExcludeCommon = true;
    options.EnforceGradeGate = true;
    options.Cancelable = true;
    return options;
}

}  // namespace cb::domain
