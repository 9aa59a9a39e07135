/*
 * Turns the outcome of a room reward into one of two calls on the reward screen: the slot is
 * taken, or it is given back. TakeEndAfter and TakeAfterPick start detached coroutines that copy
 * the screen's token first, wait, and then let IsLive decide whether the screen may still be told.
 * A failure is caught and logged inside the coroutine, so a failed effect still ends its slot. The
 * relic hooks go another way, through the run data of the context, and need no screen.
 */
#include "domain/relic/BootyBehavior.h"

#include <exception>
#include <utility>

#include "core/routines/TaskExtensions.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"

namespace cb::domain {

// A function-local static is built on the first call, so start-up registration can ask for it from
// any translation unit.
const ::cb::tables::BehaviorRootInfo& BootyBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"BootyBehavior", false};
    return root;
}

namespace {

// The waits take the screen's token when they start: once it is cancelled the screen may be gone.
platform::async::Task<void> TakeEndAfterAsync(platform::async::Task<void> effect, IBootyView* uiBooty, IBootySlot* bootyStruct) {
    const auto token = BootyBehavior::TokenOf(uiBooty);
    try {
        co_await std::move(effect);
    } catch (...) {
        core::TaskExtensions::LogFailure(std::current_exception(), "TakeEndAfterAsync", __FILE__, __LINE__);
    }
    if (BootyBehavior::IsLive(uiBooty, token)) BootyBehavior::TakeEnd(uiBooty, bootyStruct);
}

platform::async::Task<void> TakeAfterPickAsync(BootyBehavior::PickFunc pick, IBootyView* uiBooty, IBootySlot* bootyStruct) {
    const auto token = BootyBehavior::TokenOf(uiBooty);
    Card* card = nullptr;
    try {
        // An empty pick leaves the card null and so gives the slot back, just as a backed-out
        // choice does.
        if (pick) card = co_await pick(token);
    } catch (...) {
        card = nullptr;
        core::TaskExtensions::LogFailure(std::current_exception(), "TakeAfterPickAsync", __FILE__, __LINE__);
    }
    if (!BootyBehavior::IsLive(uiBooty, token)) co_return;
    if (card) {
        BootyBehavior::TakeEnd(uiBooty, bootyStruct);
    } else {
        BootyBehavior::TakeCancel(uiBooty, bootyStruct);
    }
}

}  // namespace

void BootyBehavior::TakeStart(IBootyView* uiBooty, IBootySlot* bootyStruct, IBattleContext*) { TakeEnd(uiBooty, bootyStruct); }

bool BootyBehavior::TryOverrideCount(int32_t) { return false; }

void BootyBehavior::TakeEnd(IBootyView* uiBooty, IBootySlot* bootyStruct) {
    if (uiBooty && bootyStruct) uiBooty->TakeEndBooty(*bootyStruct);
}

void BootyBehavior::TakeCancel(IBootyView* uiBooty, IBootySlot* bootyStruct) {
    if (uiBooty && bootyStruct) uiBooty->TakeCancelBooty(*bootyStruct);
}

void BootyBehavior::TakeEndAfter(platform::async::Task<void> effect, IBootyView* uiBooty, IBootySlot* bootyStruct) {
    TakeEndAfterAsync(std::move(effect), uiBooty, bootyStruct).Forget();
}

void BootyBehavior::TakeAfterPick(PickFunc pick, IBootyView* uiBooty, IBootySlot* bootyStruct) {
    TakeAfterPickAsync(std::move(pick), uiBooty, bootyStruct).Forget();
}

void BootyBehavior::FireBootyCardGetRelics(Card* card, IBattleContext* context, Ct ct) {
    IRunData* run = context ? context->GameUserData() : nullptr;
    if (!run) return;
    // A copy of the list: a relic added by a hook does not join this walk.
    const auto relics = run->Relics();
    const std::vector<IRelicHooks*> walk(relics.begin(), relics.end());
    for (IRelicHooks* relic : walk) {
        // The hook's task is not awaited, so the next relic's hook starts even while this one is
        // pending.
        if (relic)
            core::TaskExtensions::FireAndLog(relic->ExecuteBootyCardGet(card, context, ct), "FireBootyCardGetRelics", __FILE__,
                                             __LINE__);
    }
}

std::function<void(Card&)> BootyBehavior::OnSelectCard(IBootyView* uiBooty, IBattleContext* context, Ct destroyToken) {
    return [uiBooty, context, destroyToken](Card& added) {
        if (!context) return;
        // The card is already in the deck, so its hooks run even after the screen closed; the
        // empty token keeps the screen's cancellation from reaching them.
        FireBootyCardGetRelics(&added, context, IsLive(uiBooty, destroyToken) ? destroyToken : Ct{});
    };
}

BootyBehavior::Ct BootyBehavior::TokenOf(const IBootyView* uiBooty) { return uiBooty ? uiBooty->DestroyToken() : Ct{}; }

bool BootyBehavior::IsLive(const IBootyView* uiBooty, const Ct& destroyToken) {
    // The order matters: the token is tested before IsAlive, so a screen that may be gone is not
    // called.
    return uiBooty && !destroyToken.IsCancellationRequested() && uiBooty->IsAlive();
}

}  // namespace cb::domain
