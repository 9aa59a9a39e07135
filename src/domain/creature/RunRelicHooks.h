#pragma once
// Starts one hook on every relic of the current battle's run data, in relic order, without
// waiting: a failure is logged, a cancellation ignored, and one failing relic never stops the
// others or the caller.

#include "core/routines/TaskExtensions.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"

namespace cb::domain {

// start(IRelicHooks&) gives the hook's task.
template <class Start>
void ForEachRunRelic(Start&& start) {
    IBattleContext* current = BattleContext::Current();
    IRunData* run = current ? current->GameUserData() : nullptr;
    if (!run) return;
    for (IRelicHooks* relic : run->Relics())
        if (relic) core::TaskExtensions::FireAndLog(start(*relic));
}

}  // namespace cb::domain
