#include "domain/dungeon/StartEventFillUltimate.h"

namespace cb::domain {

async::Task<void> StartEventFillUltimate::ExecuteAsync(IStartEventContext& context,
                                                       async::CancellationToken cancellation) {
    if (!SkipUntilTutorialCompleted.empty() && !context.IsTutorialCompleted(SkipUntilTutorialCompleted)) {
        return async::Task<void>::CompletedTask();
    }
    return context.FillPlayerUltimateChargeAsync(cancellation);
}

}  // namespace cb::domain
