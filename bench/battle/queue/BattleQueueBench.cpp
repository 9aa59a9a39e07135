// The battle job queue draining 1,000,000 jobs that finish inside their call: the first job
// waits on a gate while the rest are pushed, then the gate opens and one drain runs them all.
// Items processed = jobs, so the time per item is the queue's cost per job (push and drain).
// Baseline: the same job functions called one after another from a vector, what running the
// jobs costs without any queue. Allocations are counted with the replaced global operator new
// (bench/support/CountingAllocator.h); the queue's pool and ring are warmed by one drain first.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "battle/queue/GameBattleHandler.h"
#include "bench/support/CountingAllocator.h"
#include "platform/async/Async.h"

namespace {

using cb::platform::async::CancellationToken;
using cb::platform::async::Task;
using cb::domain::IBattleQueue;

constexpr int64_t kJobs = 1'000'000;

IBattleQueue::Job Counting(int64_t* counter) {
    return [counter](CancellationToken) {
        ++*counter;
        return Task<void>::CompletedTask();
    };
}

// One drain of kJobs jobs behind a gated first job; gives the allocations made.
int64_t DrainOnce(cb::battle::GameBattleHandler& handler, int64_t& counter) {
    cb::platform::async::CompletionSource<void> gate;
    handler.PushExecute([&gate](CancellationToken) -> Task<void> {
        Task<void> wait = gate.Task();
        co_await wait;
    });
    const int64_t before = cb::bench::Allocations();
    for (int64_t i = 0; i < kJobs; ++i) handler.PushExecute(Counting(&counter));
    gate.TrySetResult();
    return cb::bench::Allocations() - before;
}

void BM_BattleQueueDrain(benchmark::State& state) {
    cb::battle::GameBattleHandler handler;
    int64_t counter = 0;
    (void)DrainOnce(handler, counter);  // warms the job pool and the ring
    int64_t allocations = 0;
    for (auto _ : state) allocations += DrainOnce(handler, counter);
    if (counter != kJobs * (state.iterations() + 1) || handler.IsExecuting()) state.SkipWithError("jobs went missing");
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.counters["allocs_per_job"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(kJobs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleQueueDrain)->Unit(benchmark::kMillisecond);

void BM_SameJobsCalledDirectly(benchmark::State& state) {
    int64_t counter = 0;
    std::vector<IBattleQueue::Job> jobs;
    jobs.reserve(kJobs);
    for (int64_t i = 0; i < kJobs; ++i) jobs.push_back(Counting(&counter));
    for (auto _ : state) {
        for (auto& job : jobs) {
            Task<void> task = job({});
            benchmark::DoNotOptimize(task.IsCompletedSuccessfully());
        }
    }
    if (counter != kJobs * state.iterations()) state.SkipWithError("jobs went missing");
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_SameJobsCalledDirectly)->Unit(benchmark::kMillisecond);

}  // namespace
