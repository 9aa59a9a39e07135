#pragma once
// Starts one hook on every relic of the current battle's run data, in relic order, without
// waiting: a failure is logged, a cancellation ignored, and one failing relic never stops the
// others or the caller.

#include <span>

#include "core/routines/TaskExtensions.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"

namespace cb::domain {

// The relics the hooks go to: none outside a battle or without run data.
inline std::span<IRelicHooks* const> CurrentRunRelics() {
    IBattleContext* current = BattleContext::Current();
    IRunData* run = current ? current->GameUserData() : nullptr;
    return run ? run->Relics() : std::span<IRelicHooks* const>{};
}

// Whether a hook would reach any relic: a caller can skip what it gathers for the hooks (a
// lifetime token, say) when none would. Most hits land with no relic in the run.
inline bool AnyRunRelic() { return !CurrentRunRelics().empty(); }

// start(IRelicHooks&) gives the hook's task.
template <class Start>
void ForEachRunRelic(Start&& start) {
    for (IRelicHooks* relic : CurrentRunRelics())
        if (relic) core::TaskExtensions::FireAndLog(start(*relic));
}

}  // namespace cb::domain
