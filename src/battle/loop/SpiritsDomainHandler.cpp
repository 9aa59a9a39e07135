/*
 * Routes battle events to whichever spirit handler the context gives at that moment, keeping no
 * pointer to it between events.
 */
#include "battle/loop/SpiritsDomainHandler.h"

#include "battle/loop/IBattleLoopContext.h"
#include "domain/ally/SpiritHandler.h"

namespace cb::battle {

platform::async::Task<void> SpiritsDomainHandler::Handle(BattleEvent event, const BattleEventCtx&, const platform::async::CancellationToken& ct) {
    domain::SpiritHandler* spirits = _context->Spirits();
    if (!spirits) return platform::async::Task<void>::CompletedTask();
    // The spirit's own task is returned, so awaiting it waits out the spirit's turn.
    if (event == BattleEvent::SpiritTurnStart) return spirits->OnSpiritTurnPhaseAsync(ct);
    if (event == BattleEvent::TurnEnd) spirits->OnTurnEnd();
    return platform::async::Task<void>::CompletedTask();
}

}  // namespace cb::battle
