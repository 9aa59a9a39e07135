#include "domain/relic/reward/StartEventCardSelect.h"

#include <optional>
#include <utility>
#include <vector>

#include "domain/relic/reward/RunRewards.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/WhenAny.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& StartEventCardSelect::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info =
        ::cb::tables::BehaviorClassBuilder<StartEventCardSelect>("StartEventCardSelect", "cb::domain::StartEventCardSelect")
            .Root(StartEventBehavior::StaticRoot())
            .Field("Count", &StartEventCardSelect::Count)
            .Field("HighOddsLastRounds", &StartEventCardSelect::HighOddsLastRounds)
            .Build();
    return info;
}

CardPickOptions StartEventCardSelect::PickOptions() const {
    return CardPickOptions{.ExcludeNormal = false,
                           .ExcludeCommon = true,
                           .EnforceGradeGate = true,
                           .Cancelable = false,
                           .ForcedRoute = std::nullopt,
                           .HighOddsLastRounds = HighOddsLastRounds,
                           .HintGuaranteeFromRound = HintGuaranteeRound};
}

platform::async::Task<void> StartEventCardSelect::ExecuteAsync(IStartEventContext& context, platform::async::CancellationToken cancellation) {
    if (Count < 1) co_return;
    try {
        // The picks get the token, and the wait ends as soon as it is cancelled even when the
        // picker has not looked at it yet (the picks are then left to wind down on their own).
        platform::async::CompletionSource<void> cancelled;
        platform::async::CancellationRegistration onCancel = cancellation.Register([cancelled]() mutable { cancelled.TrySetCanceled(); });
        std::vector<platform::async::Task<void>> waits;
        waits.push_back(RunRewards::SelectAndGrantCardsWithBuddyDraws(context.Battle(), Count, PickOptions(), {}, cancellation));
        waits.push_back(cancelled.Task());
        auto first = platform::async::WhenAny(std::move(waits));
        co_await first;
    } catch (const platform::async::OperationCanceledException&) {
        // The run is going away: the event ends without failing the run's start.
    }
}

}  // namespace cb::domain
