#include "domain/dungeon/StartEventBehavior.h"

namespace cb::domain {

async::Task<void> RunStartEventsAsync(std::span<const std::shared_ptr<StartEventBehavior>> events,
                                      IStartEventContext& context, async::CancellationToken cancellation) {
    for (const auto& event : events) {
        if (cancellation.IsCancellationRequested()) co_return;
        if (event == nullptr) continue;
        co_await event->ExecuteAsync(context, cancellation);
    }
}

}  // namespace cb::domain
