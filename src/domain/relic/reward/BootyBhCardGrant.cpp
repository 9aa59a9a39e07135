/*
 * Puts the listed cards into the run deck first and shows them afterwards. TakeStart resolves the
 * codes, adds the cards and tells the relics, then starts a coroutine that presents them and ends
 * the slot. The early exits end the slot themselves.
 */
#include "domain/relic/reward/BootyBhCardGrant.h"

#include <exception>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/relic/reward/IRewardFx.h"
#include "domain/relic/reward/IRewardTables.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& BootyBhCardGrant::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<BootyBhCardGrant>("BootyBhCardGrant", "cb::domain::BootyBhCardGrant")
            .Root(BootyBehavior::StaticRoot())
            .Field("cards", &BootyBhCardGrant::cards)
            .Build();
    return info;
}

std::vector<std::shared_ptr<const Card>> BootyBhCardGrant::Cards(const IRewardTables* tables) const {
    std::vector<std::shared_ptr<const Card>> resolved;
    if (!tables) return resolved;
    for (const auto& code : cards)
        if (auto card = tables->CardObject(code)) resolved.push_back(std::move(card));
    return resolved;
}

namespace {

// The card list is taken by value, so the coroutine keeps the cards alive while it is suspended;
// fx and the slot are plain pointers and must outlive it.
platform::async::Task<void> PresentGrantedCards(IRewardFx* fx, std::vector<std::shared_ptr<const Card>> granted, IBootyView* uiBooty,
                                      IBootySlot* bootyStruct, BootyBehavior::Ct token) {
    try {
        if (fx) co_await fx->CardsObtain(std::move(granted), token);
    } catch (...) {
        // The slot still ends: the cards are in the deck already.
        if (BootyBehavior::IsLive(uiBooty, token)) BootyBehavior::TakeEnd(uiBooty, bootyStruct);
        core::TaskExtensions::LogFailure(std::current_exception(), "TakeStart", __FILE__, __LINE__);
        co_return;
    }
    // The view may have gone during the wait, so the slot is ended only while IsLive holds.
    if (BootyBehavior::IsLive(uiBooty, token)) BootyBehavior::TakeEnd(uiBooty, bootyStruct);
}

}  // namespace

void BootyBhCardGrant::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext* context) {
    if (cards.empty()) {
        TakeEnd(uiBooty, bootyStruct);
        return;
    }
    const auto token = TokenOf(uiBooty);
    IRunData* run = context ? context->GameUserData() : nullptr;
    if (!run) {
        // Nothing can be granted; the slot still ends, so the reward screen can close.
        TakeEnd(uiBooty, bootyStruct);
        return;
    }
    auto granted = Cards(context->RewardTables());
    // The relics get the run's own copy, not the table's card; a null result from AddCard skips
    // them.
    for (const auto& card : granted)
        if (Card* added = run->AddCard(*card, true)) FireBootyCardGetRelics(added, context, token);
    // Not awaited: TakeStart returns while the presentation may still be running.
    PresentGrantedCards(context->RewardFx(), std::move(granted), uiBooty, bootyStruct, token).Forget();
}

}  // namespace cb::domain
