/*
 * Describes the start event to the behaviour registry, with its one field, and turns running it
 * into either a finished task or the context's own fill operation.
 */
#include "domain/dungeon/StartEventFillUltimate.h"

#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& StartEventFillUltimate::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<StartEventFillUltimate>("StartEventFillUltimate", "cb::domain::StartEventFillUltimate")
            .Root(StartEventBehavior::StaticRoot())
            .Field("SkipUntilTutorialCompleted", &StartEventFillUltimate::SkipUntilTutorialCompleted)
            .Build();
    return info;
}

platform::async::Task<void> StartEventFillUltimate::ExecuteAsync(IStartEventContext& context,
                                                       platform::async::CancellationToken cancellation) {
    // The empty test comes first, so the context is asked about a tutorial only when a code is
    // set.
    if (!SkipUntilTutorialCompleted.empty() && !context.IsTutorialCompleted(SkipUntilTutorialCompleted)) {
        return platform::async::Task<void>::CompletedTask();
    }
    // The context's task is handed straight to the caller, who awaits it.
    return context.FillPlayerUltimateChargeAsync(cancellation);
}

}  // namespace cb::domain
