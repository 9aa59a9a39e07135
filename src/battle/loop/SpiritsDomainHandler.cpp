#include "battle/loop/SpiritsDomainHandler.h"

#include "battle/loop/IBattleLoopContext.h"
#include "domain/ally/SpiritHandler.h"

namespace cb::battle {

async::Task<void> SpiritsDomainHandler::Handle(BattleEvent event, const BattleEventCtx&, const async::CancellationToken& ct) {
    domain::SpiritHandler* spirits = _context.Spirits();
    if (!spirits) return async::Task<void>::CompletedTask();
    if (event == BattleEvent::SpiritTurnStart) return spirits->OnSpiritTurnPhaseAsync(ct);
    if (event == BattleEvent::TurnEnd) spirits->OnTurnEnd();
    return async::Task<void>::CompletedTask();
}

}  // namespace cb::battle
