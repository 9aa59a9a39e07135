// Costs of the task library's hot paths: awaiting an already completed task (must not
// allocate) and resuming many tasks that wait for the next frame. Allocations are counted by
// replacing the global operator new in this program (bench/support/CountingAllocator.h).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "platform/async/Async.h"

namespace {

using cb::platform::async::Task;

constexpr int kAwaits = 1'000'000;
constexpr int kTasks = 100'000;

// The same loop without any task: the baseline the await costs are read against.
__attribute__((noinline)) int64_t PlainCalls(int count) {
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        int value = i;
        benchmark::DoNotOptimize(value);
        sum += value;
    }
    return sum;
}

Task<int64_t> AwaitFreshCompleted(int count) {
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += co_await Task<int>::FromResult(i);
    co_return sum;
}

Task<int64_t> AwaitSameCompleted(int count) {
    auto ready = Task<int>::FromResult(1);
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += co_await ready;
    co_return sum;
}

Task<int> SynchronousChild(int value) { co_return value; }

Task<int64_t> AwaitSynchronousCoroutines(int count) {
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += co_await SynchronousChild(i);
    co_return sum;
}

template <class Body>
void RunAwaits(benchmark::State& state, Body body) {
    int64_t inside = 0;
    for (auto _ : state) {
        // The outer coroutine's own frame is one allocation per run of a million awaits.
        const int64_t before = cb::bench::Allocations();
        auto task = body(kAwaits);
        inside += cb::bench::Allocations() - before - 1;
        benchmark::DoNotOptimize(task.Result());
    }
    const double awaits = static_cast<double>(kAwaits) * static_cast<double>(state.iterations());
    state.counters["s_per_await"] = benchmark::Counter(awaits, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_await"] = static_cast<double>(inside) / awaits;
}

void BM_Baseline_PlainLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlainCalls(kAwaits));
    const double awaits = static_cast<double>(kAwaits) * static_cast<double>(state.iterations());
    state.counters["s_per_await"] = benchmark::Counter(awaits, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_AwaitCompleted_FromResult(benchmark::State& state) { RunAwaits(state, AwaitFreshCompleted); }
BENCHMARK(BM_AwaitCompleted_FromResult)->Unit(benchmark::kMillisecond);

void BM_AwaitCompleted_SameTask(benchmark::State& state) { RunAwaits(state, AwaitSameCompleted); }
BENCHMARK(BM_AwaitCompleted_SameTask)->Unit(benchmark::kMillisecond);

// For comparison: a coroutine that finishes without waiting costs its frame.
void BM_AwaitSynchronousCoroutine(benchmark::State& state) { RunAwaits(state, AwaitSynchronousCoroutines); }
BENCHMARK(BM_AwaitSynchronousCoroutine)->Unit(benchmark::kMillisecond);

Task<void> WaitOneFrame(int64_t& resumed) {
    co_await cb::platform::async::NextFrame();
    ++resumed;
}

// 100,000 tasks each await the next frame; one Tick resumes them all. Timed: the Tick only
// (s_per_resume); the starts are measured apart (ns_per_start, including the frame).
void BM_NextFrame_100kTasksOneFrame(benchmark::State& state) {
    cb::platform::async::Scheduler scheduler;
    cb::platform::async::CurrentSchedulerScope scope(scheduler);
    cb::FrameTime time;
    std::vector<Task<void>> tasks;
    tasks.reserve(kTasks);
    int64_t resumed = 0;
    double startSeconds = 0.0;
    int64_t tickAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tasks.clear();
        const auto startBegin = std::chrono::steady_clock::now();
        for (int i = 0; i < kTasks; ++i) tasks.push_back(WaitOneFrame(resumed));
        startSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - startBegin).count();
        state.ResumeTiming();
        const int64_t before = cb::bench::Allocations();
        time.FrameCount += 1;
        scheduler.Tick(time);
        tickAllocations += cb::bench::Allocations() - before;
    }
    if (resumed != static_cast<int64_t>(kTasks) * state.iterations()) state.SkipWithError("not every task resumed");
    const double count = static_cast<double>(kTasks) * static_cast<double>(state.iterations());
    state.counters["s_per_resume"] = benchmark::Counter(count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_start"] = startSeconds * 1e9 / count;
    state.counters["allocs_per_resume"] = static_cast<double>(tickAllocations) / count;
}
BENCHMARK(BM_NextFrame_100kTasksOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
