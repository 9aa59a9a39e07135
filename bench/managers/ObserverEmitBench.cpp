// One battle trigger emitted through the observer hub to 8 subscribers, against the same 8
// handlers called straight from a vector (the floor any multicast pays). Target: an emit under
// 100 ns with no allocation; items processed = emits, the allocations are counted
// (bench/support/CountingAllocator.h).
// Run: build/bench/managers/managers_bench --benchmark_filter=ObserverEmit

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "managers/observer/ObserverManager.h"

namespace {

constexpr int kSubscribers = 8;

void BM_ObserverEmit(benchmark::State& state) {
    cb::managers::ObserverManager hub;
    int64_t sum = 0;
    std::vector<cb::Subscription> subs;
    for (int i = 0; i < kSubscribers; ++i)
        subs.push_back(hub.OnBattleTriggerObs([&sum](const cb::domain::BattleTriggerEvent& e) { sum += e.Amount; }));
    cb::domain::BattleTriggerEvent event;
    event.Type = cb::tables::BattleTrigger::ManaSpent;
    event.Amount = 1;
    const int64_t before = cb::bench::Allocations();
    for (auto _ : state) {
        hub.EmitBattleTrigger(event);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs_per_emit"] =
        static_cast<double>(cb::bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void BM_ObserverEmitBaseline(benchmark::State& state) {
    int64_t sum = 0;
    std::vector<std::function<void(const cb::domain::BattleTriggerEvent&)>> handlers;
    for (int i = 0; i < kSubscribers; ++i) handlers.emplace_back([&sum](const cb::domain::BattleTriggerEvent& e) { sum += e.Amount; });
    cb::domain::BattleTriggerEvent event;
    event.Amount = 1;
    for (auto _ : state) {
        for (const auto& handler : handlers) handler(event);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ObserverEmit);
BENCHMARK(BM_ObserverEmitBaseline);
