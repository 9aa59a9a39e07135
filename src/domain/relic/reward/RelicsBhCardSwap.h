#pragma once
// Offers the player a random card swap (the deck edit's SwapRandom: a replacement from the run's
// deck definition, the player choosing through the card picker which deck card it replaces).
// The swap runs detached from the relic's list; a new pending completion is made at each firing
// (replacing an earlier one) and completed with true when the swap ends, however it ends (a
// cancellation is quiet, any other failure logged). GetPendingTask hands that completion out,
// so the relic's awaited acquire goes on only after the player's choice. Never taken back.

#include <memory>

#include "domain/relic/RelicsBehavior.h"
#include "platform/async/CompletionSource.h"

namespace cb::domain {

class RelicsBhCardSwap final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhCardSwap() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    // The pending completion's task, or a completed task when there is none.
    ::cb::platform::async::Task<void> GetPendingTask() override;

private:
    using Pending = ::cb::platform::async::CompletionSource<bool>;
    static ::cb::platform::async::Task<void> SwapAsync(IBattleContext* context, Ct ct, Pending pending);
    static ::cb::platform::async::Task<void> AwaitPending(::cb::platform::async::Task<bool> pending);

    std::unique_ptr<Pending> pending_;
};

}  // namespace cb::domain
