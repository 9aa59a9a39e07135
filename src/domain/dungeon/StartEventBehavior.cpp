#include "domain/dungeon/StartEventBehavior.h"

namespace cb::domain {

async::Task<void> RunStartEventsAsync(std::span<const std::shared_ptr<StartEventBehavior>> events,
                                      IStartEventContext& context, async::CancellationToken cancellation) {
    for (const auto& event : events) {
        if (cancellation.IsCancellationRequested()) co_return;
        if (event == nullptr) continue;
        // A named local: the compiler frees co_await operand temporaries too early.
        auto task = event->ExecuteAsync(context, cancellation);
        co_await task;
    }
}

}  // namespace cb::domain
