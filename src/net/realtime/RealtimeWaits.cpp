#include "net/realtime/RealtimeWaits.h"

#include "platform/async/Awaitables.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"

namespace cb::net::realtime_detail {

namespace {

async::Task<void> WatchWork(async::CompletionSource<bool> winner, async::Task<void> work) {
    try {
        co_await work;
    } catch (...) {
    }
    winner.TrySetResult(true);
}

async::Task<void> WatchDeadline(async::CompletionSource<bool> winner, double seconds, async::CancellationToken token) {
    try {
        co_await async::Delay(seconds, async::DelayType::Unscaled, token);
        winner.TrySetResult(false);
    } catch (...) {
    }
}

}  // namespace

async::Task<bool> CompletesWithin(async::Task<void> work, double seconds) {
    async::CompletionSource<bool> winner;
    async::CancellationTokenSource deadline;
    async::Task<void> watchWork = WatchWork(winner, std::move(work));
    async::Task<void> watchDeadline = WatchDeadline(winner, seconds, deadline.Token());
    async::Task<bool> first = winner.Task();
    const bool finished = co_await first;
    deadline.Cancel();
    co_return finished;
}

}  // namespace cb::net::realtime_detail
