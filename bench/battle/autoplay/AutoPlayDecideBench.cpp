// One planner decision on synthetic snapshots: hands of 4 to 30 cards against 1 to 3 enemies,
// with and without a random source. Every card is affordable (mana covers the whole hand), so
// no combination is cut short by the mana walk: the worst case of the search. Items processed =
// decisions. Baseline: the same snapshots with a free opener in hand, which returns before any
// search (the cost of the call alone).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "battle/autoplay/AutoPlayPlanner.h"
#include "core/helpers/SplitMixRandomSource.h"

namespace {

using namespace cb::battle;

BattleSnapshot Synthetic(int64_t handSize, int64_t enemies, bool freeOpener) {
    cb::core::SplitMixRandomSource r(static_cast<uint64_t>(handSize * 131 + enemies));
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(r.NextBits() % static_cast<uint64_t>(hi - lo + 1)); };
    BattleSnapshot s;
    s.Player.Attacker.Atk = 30;
    s.Player.Mana = 99;
    s.Player.Hp = 50;
    s.Player.MaxHp = 60;
    s.Player.IncomingDamage = 25;
    for (int32_t e = 0; e < enemies; ++e) {
        EnemySnapshot x;
        x.Index = e;
        x.Hp = pick(40, 120);
        x.Threat = pick(5, 20);
        s.Enemies.push_back(x);
    }
    s.Allies = {AllySnapshot{0, 50, 60, 0, 25}, AllySnapshot{1, 30, 40, 0, 10}};
    static constexpr AutoPhase kPhases[] = {AutoPhase::Amplify, AutoPhase::Attack, AutoPhase::Defend, AutoPhase::Dump};
    for (int32_t i = 0; i < handSize; ++i) {
        const auto phase = kPhases[pick(0, 3)];
        const auto kind = static_cast<AutoTargetKind>(pick(0, 3));
        s.Hand.emplace_back(i, pick(1, 3), phase, kind, pick(0, 2) ? static_cast<float>(pick(50, 150)) : 0.0f,
                            pick(1, 2), 1, pick(0, 2) == 0 ? 8 : 0, 0, pick(0, 4) == 0 ? 10 : 0,
                            pick(0, 4) == 0 ? 25.0f : 0.0f, pick(0, 4) == 0 ? 10 : 0, pick(0, 5) == 0 ? 1 : 0, 0, 0,
                            false, -1, pick(0, 4) == 0 ? 40.0f : 0.0f, false);
    }
    if (freeOpener) s.Hand.back() = CardSnapshot(handSize - 1, 0, AutoPhase::Resource, AutoTargetKind::SelfOnly, 0, 1, 1,
                                                 0, 0, 0, 0, 0, 0, 0, 0, false, -1, 0, false);
    return s;
}

void DecideArgs(benchmark::internal::Benchmark* b) {
    for (int64_t hand : {4, 8, 12, 16, 20, 30}) {
        for (int64_t enemies : {1, 2, 3}) b->Args({hand, enemies});
    }
}

void BM_AutoPlayDecide(benchmark::State& state) {
    const auto s = Synthetic(state.range(0), state.range(1), false);
    for (auto _ : state) benchmark::DoNotOptimize(AutoPlayPlanner::Decide(s, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutoPlayDecide)->Apply(DecideArgs)->Unit(benchmark::kMicrosecond);

void BM_AutoPlayDecideWithRandom(benchmark::State& state) {
    const auto s = Synthetic(state.range(0), state.range(1), false);
    cb::core::SplitMixRandomSource source(1);
    EngineAutoPlayRandom rng(source);
    for (auto _ : state) benchmark::DoNotOptimize(AutoPlayPlanner::Decide(s, &rng));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutoPlayDecideWithRandom)->Apply(DecideArgs)->Unit(benchmark::kMicrosecond);

// The same hands on a 4-mana budget, as a turn of the sample content has: most combinations
// fail the mana walk at once.
void BM_AutoPlayDecideManaLimited(benchmark::State& state) {
    auto s = Synthetic(state.range(0), state.range(1), false);
    s.Player.Mana = 4;
    for (auto _ : state) benchmark::DoNotOptimize(AutoPlayPlanner::Decide(s, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutoPlayDecideManaLimited)->Apply(DecideArgs)->Unit(benchmark::kMicrosecond);

void BM_AutoPlayDecideBaselineFreeOpener(benchmark::State& state) {
    const auto s = Synthetic(state.range(0), state.range(1), true);
    for (auto _ : state) benchmark::DoNotOptimize(AutoPlayPlanner::Decide(s, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutoPlayDecideBaselineFreeOpener)->Args({16, 3})->Unit(benchmark::kMicrosecond);

}  // namespace
