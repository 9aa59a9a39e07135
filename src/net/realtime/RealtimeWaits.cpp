/*
 * Races a task against a timer: two watchers share one completion source, and whichever sets it
 * first decides the answer.
 */
#include "net/realtime/RealtimeWaits.h"

#include "platform/async/Awaitables.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"

namespace cb::net::realtime_detail {

namespace {

platform::async::Task<void> WatchWork(platform::async::CompletionSource<bool> winner, platform::async::Task<void> work) {
    try {
        co_await work;
    } catch (...) {
    }
    // Reached after a failure or a cancellation too, since both count as an end of the work; once
    // the deadline has won, it changes nothing.
    winner.TrySetResult(true);
}

platform::async::Task<void> WatchDeadline(platform::async::CompletionSource<bool> winner, double seconds, platform::async::CancellationToken token) {
    try {
        co_await platform::async::Delay(seconds, platform::async::DelayType::Unscaled, token);
        winner.TrySetResult(false);
    } catch (...) {
    }
}

}  // namespace

platform::async::Task<bool> CompletesWithin(platform::async::Task<void> work, double seconds) {
    platform::async::CompletionSource<bool> winner;
    platform::async::CancellationTokenSource deadline;
    platform::async::Task<void> watchWork = WatchWork(winner, std::move(work));
    platform::async::Task<void> watchDeadline = WatchDeadline(winner, seconds, deadline.Token());
    platform::async::Task<bool> first = winner.Task();
    const bool finished = co_await first;
    // Ends the delay that is still pending when the work won; WatchDeadline swallows the resulting
    // cancellation. The work itself is not cancelled when the deadline won.
    deadline.Cancel();
    co_return finished;
}

}  // namespace cb::net::realtime_detail
