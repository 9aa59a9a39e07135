/*
 * Looks up the authored card codes in the reward tables and offers the cards found as a fixed
 * choice. It derives from BootyBehavior directly and takes no count or pick options, since the
 * offer is fully authored.
 */
#include "domain/relic/reward/BootyBehaviorCardSelectFixed.h"

#include "domain/creature/IBattleContext.h"
#include "domain/relic/reward/IRewardTables.h"
#include "domain/relic/reward/RunRewards.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBehaviorCardSelectFixed::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBehaviorCardSelectFixed>("BootyBehaviorCardSelectFixed",
                                                                          "cb::domain::BootyBehaviorCardSelectFixed")
            .Root(BootyBehavior::StaticRoot())
            .Field("card1", &BootyBehaviorCardSelectFixed::card1)
            .Field("card2", &BootyBehaviorCardSelectFixed::card2)
            .Field("card3", &BootyBehaviorCardSelectFixed::card3)
            .Build();
    return info;
}

void BootyBehaviorCardSelectFixed::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    const auto token = TokenOf(uiBooty);
    RunRewards::CardList fixed;
    // Without a context or tables the list stays empty, yet the calls below still run, so the
    // slot's ending does not depend on the lookup.
    if (const IRewardTables* tables = context ? context->RewardTables() : nullptr) {
        // The cards keep the order of the fields: if card2 names no card, the list holds card1 and
        // then card3. Duplicates are not filtered, so a code given twice is offered twice.
        for (const std::string* code : {&card1, &card2, &card3})
            if (auto card = tables->CardObject(*code)) fixed.push_back(std::move(card));
    }
    TakeEndAfter(RunRewards::SelectAndGrantFixedCardsWithBuddyDraws(context, std::move(fixed), true,
                                                                    OnSelectCard(uiBooty, context, token), token),
                 uiBooty, bootyStruct);
}

}  // namespace cb::domain
