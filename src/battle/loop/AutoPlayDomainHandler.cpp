/*
 * Turns six battle events into two driver calls and completes at once, so a dispatch never waits
 * here.
 */
#include "battle/loop/AutoPlayDomainHandler.h"

#include "battle/loop/IBattleLoopContext.h"

namespace cb::battle {

platform::async::Task<void> AutoPlayDomainHandler::Handle(BattleEvent event, const BattleEventCtx&, const platform::async::CancellationToken&) {
    // Looked up on each event, so a context swapped by Rebind takes effect at the next one;
    // without a driver nothing happens.
    if (IAutoPlayDriver* driver = _context->AutoPlay()) {
        switch (event) {
            case BattleEvent::PlayerTurnStart:
            case BattleEvent::BuddyTurnStart: driver->OnActorTurnStart(); break;
            case BattleEvent::PlayerTurnEnd:
            case BattleEvent::BuddyTurnEnd:
            case BattleEvent::TurnEnd:
            case BattleEvent::BattleEnd: driver->Stop(); break;
            default: break;
        }
    }
    return platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::battle
