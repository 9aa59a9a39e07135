/*
 * Forwards battle events to the context's ally roster, fetched anew for each event; only a buddy's
 * turn start can hand back an unfinished task.
 */
#include "battle/loop/BuddyDomainHandler.h"

#include "battle/loop/IBattleLoopContext.h"

namespace cb::battle {

platform::async::Task<void> BuddyDomainHandler::Handle(BattleEvent event, const BattleEventCtx& ctx, const platform::async::CancellationToken& ct) {
    IAllyRoster* roster = _context->AllyRoster();
    if (!roster) return platform::async::Task<void>::CompletedTask();
    switch (event) {
        case BattleEvent::BattleStart: roster->ResetForBattle(); break;
        case BattleEvent::BuddyTurnStart:
            // A missing code becomes an empty string, and the roster's own task is returned, so
            // its outcome reaches the caller.
            return roster->BeginBuddyTurn(ctx.BuddyActorCode.value_or(std::string()), ct);
        case BattleEvent::BuddyTurnEnd: roster->ReleaseActiveTurn(); break;
        case BattleEvent::TurnEnd: roster->ExpireRoundBonusMana(); break;
        default: break;
    }
    return platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::battle
