/*
 * Runs a list of start events strictly one after another against a shared context, and registers
 * the root before the class that hangs under it.
 */
#include "domain/dungeon/StartEventBehavior.h"

#include "domain/dungeon/StartEventFillUltimate.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

const ::cb::tables::BehaviorRootInfo& StartEventBehavior::StaticRoot() {
    static const ::cb::tables::BehaviorRootInfo root{"StartEventBehavior", false};
    return root;
}

bool RegisterStartEvents(::cb::tables::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(StartEventBehavior::StaticRoot());
    // The &= does not short-circuit, so the class is still offered after a refused root and the
    // result covers both attempts.
    ok &= registry.Register(StartEventFillUltimate::StaticClass());
    return ok;
}

platform::async::Task<void> RunStartEventsAsync(std::vector<std::shared_ptr<StartEventBehavior>> events,
                                      IStartEventContext& context, platform::async::CancellationToken cancellation) {
    for (const auto& event : events) {
        // Tested before each event, so an event already running is left to react to the token
        // itself.
        if (cancellation.IsCancellationRequested()) co_return;
        if (event == nullptr) continue;
        // A named local: the compiler frees co_await operand temporaries too early.
        auto task = event->ExecuteAsync(context, cancellation);
        co_await task;
    }
}

}  // namespace cb::domain
