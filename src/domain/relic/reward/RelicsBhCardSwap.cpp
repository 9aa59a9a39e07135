/*
 * Starts the card swap as a detached task and lets others wait for its end through a completion
 * source. OnExecuteAsync makes the source and starts SwapAsync, which completes it; GetPendingTask
 * hands out its task.
 */
#include "domain/relic/reward/RelicsBhCardSwap.h"

#include <exception>

#include "core/routines/TaskExtensions.h"
#include "domain/relic/RelicsBehaviorFields.h"
#include "domain/relic/reward/DeckEdit.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"

namespace cb::domain {

const ::cb::tables::BehaviorClassInfo& RelicsBhCardSwap::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = RelicsBehaviorFieldTable::Finish(RelicsClass<RelicsBhCardSwap>("RelicsBhCardSwap"));
    return info;
}

::cb::platform::async::Task<bool> RelicsBhCardSwap::OnExecuteAsync(Relics& relics, RelicTriggerPayload, IBattleContext* context, Ct ct) {
    if (!CheckTriggerable(relics, context)) co_return false;
    // Made before the swap starts, because the call below reads it. SwapAsync takes its own
    // Pending by value, so a later firing can replace this member while an earlier swap is still
    // running.
    pending_ = std::make_unique<Pending>();
    ::cb::core::TaskExtensions::FireAndLog(SwapAsync(context, ct, *pending_), "OnExecuteAsync", __FILE__, __LINE__);
    co_return true;
}

::cb::platform::async::Task<void> RelicsBhCardSwap::SwapAsync(IBattleContext* context, Ct ct, Pending pending) {
    // Kept past the handler so that success, cancellation and failure all run on to the completion
    // at the end.
    std::exception_ptr failure;
    try {
        (void)co_await DeckEdit::SwapRandom(context, ct);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !::cb::platform::async::IsCancellation(failure))
        ::cb::log::Error("[RelicsBhCardSwap] " + ::cb::platform::async::DescribeException(failure));
    // Whatever happened, whoever waits for the swap goes on.
    pending.TrySetResult(true);
}

::cb::platform::async::Task<void> RelicsBhCardSwap::GetPendingTask() {
    // Null until the first firing that passes the trigger check, so a waiter before that goes
    // straight on.
    if (!pending_) return ::cb::platform::async::Task<void>::CompletedTask();
    return AwaitPending(pending_->Task());
}

::cb::platform::async::Task<void> RelicsBhCardSwap::AwaitPending(::cb::platform::async::Task<bool> pending) { (void)co_await pending; }

}  // namespace cb::domain
