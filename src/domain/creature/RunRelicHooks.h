#pragma once
// Starts one hook on every relic of the given battle's run data, in relic order, without
// waiting: a failure is logged, a cancellation ignored, and one failing relic never stops the
// others or the caller.

#include <optional>
#include <span>

#include "core/routines/TaskExtensions.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IRelicHooks.h"

namespace cb::domain {

// The relics the hooks go to: none without a battle or without run data.
inline std::span<IRelicHooks* const> RunRelicsOf(const BattleRunDataFacet* battle) {
    IRunData* run = battle ? battle->GameUserData() : nullptr;
    return run ? run->Relics() : std::span<IRelicHooks* const>{};
}

// Whether a hook would reach any relic: a caller can skip what it gathers for the hooks (a
// lifetime token, say) when none would. Most hits land with no relic in the run.
inline bool AnyRunRelic(const BattleRunDataFacet* battle) { return !RunRelicsOf(battle).empty(); }

// start(IRelicHooks&) gives the hook's task.
template <class Start>
void ForEachRunRelic(const BattleRunDataFacet* battle, Start&& start) {
    for (IRelicHooks* relic : RunRelicsOf(battle))
        if (relic) core::TaskExtensions::FireAndLog(start(*relic));
}

// The same for the relics that hear the hook: the others would complete it at once, running
// nothing, so start is not called for them.
template <class Start>
void ForEachRunRelic(const BattleRunDataFacet* battle, RelicHook hook, Start&& start) {
    IRunData* run = battle ? battle->GameUserData() : nullptr;
    if (run == nullptr || !run->AnyRelicHears(hook)) return;
    for (IRelicHooks* relic : run->Relics())
        if (relic && relic->Hears(hook)) core::TaskExtensions::FireAndLog(start(*relic));
}

// A creature's lifetime token for one hook's relics, taken when the first relic that hears the
// hook starts it and handed to the rest: most hooks reach no relic that hears them.
template <class Holder>
class FirstHearerToken {
public:
    explicit FirstHearerToken(const Holder& holder) : holder_(holder) {}
    const platform::async::CancellationToken& operator()() {
        if (!token_) token_ = holder_.LifetimeToken();
        return *token_;
    }

private:
    const Holder& holder_;
    std::optional<platform::async::CancellationToken> token_;
};

}  // namespace cb::domain
