// A creature holding 10 buffs through turn-start and turn-end passes (one pass = both timings
// fired on its buff list). Quiet: none of the 10 reacts at those timings, the common case for
// every creature on every turn; such a pass must not allocate. Reacting: all 10 react and spend a
// stack (their stacks are large enough never to run out), each keeping a stat share in step.
// Baseline: a bare loop that compares the 10 timings, what any buff list must at least do.
// Allocations are counted by replacing the global operator new (bench/support/CountingAllocator.h).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "tests/fixtures/CreatureFixture.h"

namespace {

using cb::domain::Buff;
using cb::domain::CreatureBuffHandler;
using cb::tables::BuffUseTiming;

constexpr int64_t kPasses = 1'000'000;

struct Holder {
    explicit Holder(bool reacting) {
        cb::domain::RegisterBuffBehaviors(registry);
        creature = cb::domain::test::MakeCreature("holder", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
        list = &dynamic_cast<CreatureBuffHandler&>(creature->BuffHandler());
        // Quiet buffs act at other timings (or none); reacting ones at the two turn timings.
        const std::array<BuffUseTiming, 5> quiet{BuffUseTiming::None, BuffUseTiming::TakeDamage, BuffUseTiming::ApplyDamage,
                                                 BuffUseTiming::CasterTurnEnd, BuffUseTiming::ApplyBuff};
        for (int i = 0; i < 10; ++i) {
            cb::tables::BuffRow row{};
            row.Id = i + 1;
            row.CodeName = "B" + std::to_string(i);
            row.BuffUseTiming = reacting ? (i % 2 ? BuffUseTiming::TurnEnd : BuffUseTiming::TurnStart) : quiet[i % quiet.size()];
            row.IgnoreJustApplied = true;
            row.Behavior = i % 2 ? R"({"$type":"BuffBhStat","statCode":"Atk","stackValue":0.5})"
                                 : R"({"$type":"BuffBhStatFixed","statCode":"Power","pushValue":2})";
            templates.push_back(std::make_shared<const Buff>(std::move(row), cb::domain::TextResolver{}, &registry));
            auto applied = list->ApplyBuff(*templates.back(), creature.get(), creature.get(), nullptr, {}, 100'000'000);
            if (!applied.IsCompletedSuccessfully() || !applied.Result()) std::abort();
        }
    }

    cb::domain::test::CombatBindings bindings;
    cb::tables::BehaviorTypeRegistry registry;
    cb::domain::test::RecordingBattle battle;
    std::vector<std::shared_ptr<const Buff>> templates;
    std::unique_ptr<cb::domain::Creature> creature;
    CreatureBuffHandler* list = nullptr;
};

void RunPasses(benchmark::State& state, bool reacting) {
    Holder holder(reacting);
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = cb::bench::Allocations();
        for (int64_t i = 0; i < kPasses; ++i) {
            auto start = holder.list->UseStack(BuffUseTiming::TurnStart);
            auto end = holder.list->UseStack(BuffUseTiming::TurnEnd);
            if (!start.IsCompletedSuccessfully() || !end.IsCompletedSuccessfully()) std::abort();
        }
        allocations += cb::bench::Allocations() - before;
    }
    if (holder.list->BuffCount() != 10) std::abort();
    const double passes = static_cast<double>(state.iterations()) * static_cast<double>(kPasses);
    state.counters["ns_per_pass"] = benchmark::Counter(passes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / passes;
}

void BM_QuietPasses(benchmark::State& state) { RunPasses(state, false); }
void BM_ReactingPasses(benchmark::State& state) { RunPasses(state, true); }

void BM_BaselineTimingCompare(benchmark::State& state) {
    std::array<BuffUseTiming, 10> timings{};
    for (int i = 0; i < 10; ++i) timings[static_cast<size_t>(i)] = static_cast<BuffUseTiming>(i % 5 == 0 ? 0 : 5 + i % 5);
    for (auto _ : state) {
        int64_t matches = 0;
        for (int64_t i = 0; i < kPasses; ++i) {
            for (const BuffUseTiming fired : {BuffUseTiming::TurnStart, BuffUseTiming::TurnEnd}) {
                for (const BuffUseTiming t : timings) matches += t == fired;
                benchmark::DoNotOptimize(timings.data());
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    const double passes = static_cast<double>(state.iterations()) * static_cast<double>(kPasses);
    state.counters["ns_per_pass"] = benchmark::Counter(passes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_BaselineTimingCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuietPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReactingPasses)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
