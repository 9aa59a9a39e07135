// Whole battles played by the auto-play driver, headless (every pause zero, the virtual clock
// jumping over waits): the hero against one sample enemy and against three, one seed per
// battle. Items processed = battles; the counters give plays and decisions per battle and heap
// allocations per battle (bench/support/CountingAllocator.h, counted over the timed loop, the
// battle's set-up included: context, hero, enemies and their graphs). With a kept context the
// battles share one, started over for each, as the simulation's do.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/CountingAllocator.h"
#include "tests/fixtures/AutoPlayBattleFixture.h"

namespace {

using cb::battle::test::AutoPlayBattleFixture;

// The checkout's content folder: the first parent of the program's folder that holds it.
std::string ContentDir() {
    std::error_code error;
    for (auto dir = std::filesystem::read_symlink("/proc/self/exe", error).parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "content" / "Common" / "Slime.json")) return (dir / "content").string();
    }
    return "content";
}

const std::vector<std::pair<std::string, float>>& Room(int64_t enemies) {
    static const std::vector<std::pair<std::string, float>> one{{"Slime", 80}};
    static const std::vector<std::pair<std::string, float>> three{{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}};
    return enemies == 1 ? one : three;
}

// range(1): 1 when the battles share one kept context, started over for each (as the
// simulation plays them), 0 when each makes its own.
void BM_AutoPlayBattle(benchmark::State& state) {
    AutoPlayBattleFixture fixture(ContentDir());
    fixture.keepContext = state.range(1) != 0;
    // The battles are counted, not compared: their logs are not hashed (the tests do that).
    fixture.hashLog = false;
    int32_t seed = 1;
    int64_t plays = 0, decisions = 0, failures = 0;
    const int64_t before = cb::bench::Allocations();
    for (auto _ : state) {
        const auto result = fixture.Fight(Room(state.range(0)), seed++);
        plays += result.plays;
        decisions += result.decisions;
        if (!result.hang.empty()) ++failures;
    }
    const auto battles = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["plays_per_battle"] = static_cast<double>(plays) / battles;
    state.counters["decisions_per_battle"] = static_cast<double>(decisions) / battles;
    state.counters["allocs_per_battle"] = static_cast<double>(cb::bench::Allocations() - before) / battles;
    state.counters["hung"] = static_cast<double>(failures);
}
BENCHMARK(BM_AutoPlayBattle)->Args({1, 0})->Args({3, 0})->Args({1, 1})->Args({3, 1})->Unit(benchmark::kMicrosecond);
// The same battles at a fixed count (seeds 1 to 200), so that an instruction count (callgrind)
// compares like with like from one build to the next. Count the timed loop alone, over 200:
//   valgrind --tool=callgrind --toggle-collect='cb::battle::test::AutoPlayBattleFixture::Fight(*'
//     battle_autodrive_bench --benchmark_filter='BM_AutoPlayBattle/fixed/'
// (a whole-program count, less one that runs nothing, also carries the benchmark library's
// start-up and the fixture's table and graph loading: ~8k a battle at this count).
BENCHMARK(BM_AutoPlayBattle)->Name("BM_AutoPlayBattle/fixed")->Args({1, 0})->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutoPlayBattle)->Name("BM_AutoPlayBattle/fixed_kept")->Args({1, 1})->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
