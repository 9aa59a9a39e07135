// Whole headless runs from their start to the first room's end (a generated lobby dungeon map,
// the first battle room fought by a scripted player, or by auto-play, through the real loop and
// enemy graphs),
// items processed = runs; baseline: making the same chapter's map session alone. And a save and
// a restore at the first map show (µs each): the save captures the session and the run data as
// text; the restore parses it, rebuilds the map and puts the run data back in a new run.
// Every one reports its heap allocations per item (bench/support/CountingAllocator.h).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "domain/dungeon/ProceduralMapService.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "run/controller/RunController.h"
#include "tests/fixtures/HeadlessRunWorld.h"

namespace {

using namespace cb;

run::test::HeadlessRunWorld& World() {
    static run::test::HeadlessRunWorld world;
    return world;
}

int32_t RunToRoomEnd(int32_t seed, bool autoPlay = false) {
    auto& world = World();
    world.saves.Delete();
    auto services = world.Services(seed, std::make_pair(seed * 7 + 1, seed * 13 + 5));
    if (autoPlay) services.MakePlayer = nullptr;
    run::RunController controller(std::move(services));
    if (!controller.Initialize(world.Lobby())) return -1;
    controller.Begin();
    (void)world.clock.RunUntil([&] { return controller.RoomsEnded() >= 1 || controller.Ended(); }, 500000);
    return controller.RoomsEnded();
}

// The heap allocations per item since `before`.
benchmark::Counter AllocationsPerItem(const benchmark::State& state, int64_t before) {
    return benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_RunToFirstRoomEnd(benchmark::State& state) {
    int32_t seed = 0;
    int64_t ended = 0;
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        ended += RunToRoomEnd(seed++ % 16);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rooms_ended_per_run"] = benchmark::Counter(static_cast<double>(ended) / static_cast<double>(state.iterations()));
    state.counters["allocs_per_run"] = AllocationsPerItem(state, before);
}
BENCHMARK(BM_RunToFirstRoomEnd)->Unit(benchmark::kMicrosecond);

// The same runs with auto-play (the planner) playing the hero's turns.
void BM_RunToFirstRoomEnd_AutoPlay(benchmark::State& state) {
    int32_t seed = 0;
    int64_t ended = 0;
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        ended += RunToRoomEnd(seed++ % 16, true);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rooms_ended_per_run"] = benchmark::Counter(static_cast<double>(ended) / static_cast<double>(state.iterations()));
    state.counters["allocs_per_run"] = AllocationsPerItem(state, before);
}
BENCHMARK(BM_RunToFirstRoomEnd_AutoPlay)->Unit(benchmark::kMicrosecond);

// Whole runs of a generated lobby dungeon map, from the start to the result (rewards taken, the
// rest, shop and mystery rooms played by the bots), the scripted player fighting. Not the run
// `simulate --runs` plays (app_bench's BM_WholeRun plays that one): no campaign (one map, no
// chapter advance), no auto-play and no buddies; the label says so beside the name.
void BM_WholeLobbyMapRun(benchmark::State& state) {
    state.SetLabel("lobby map, scripted hero, no campaign, no auto-play, no buddies");
    auto& world = World();
    world.roomLimit = 0;
    int32_t seed = 0;
    int64_t rooms = 0, battles = 0, wins = 0;
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        world.saves.Delete();
        const int32_t s = seed++ % 16;
        run::RunController controller(world.Services(s, std::make_pair(s * 7 + 1, s * 13 + 5)));
        if (!controller.Initialize(world.Lobby())) continue;
        controller.Begin();
        (void)world.clock.RunUntil([&] { return controller.Ended(); }, 2000000);
        rooms += controller.RoomsEnded();
        wins += controller.EndedInSuccess() ? 1 : 0;
        for (const std::string_view step : controller.Trace()) battles += step == "DefaultSequenceBattle" ? 1 : 0;
    }
    const benchmark::Counter allocations = AllocationsPerItem(state, before);
    world.roomLimit = 1;
    const double runs = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["rooms_per_run"] = benchmark::Counter(static_cast<double>(rooms) / runs);
    state.counters["battles_per_run"] = benchmark::Counter(static_cast<double>(battles) / runs);
    state.counters["win_rate"] = benchmark::Counter(static_cast<double>(wins) / runs);
    state.counters["allocs_per_run"] = allocations;
}
BENCHMARK(BM_WholeLobbyMapRun)->Unit(benchmark::kMicrosecond);

void BM_MapSessionOnly_Baseline(benchmark::State& state) {
    domain::ProceduralMapService service(World().mapConfig);
    int32_t seed = 0;
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        const int32_t s = seed++ % 16;
        auto session = service.CreateSession(0, s * 7 + 1, s * 13 + 5, nullptr);
        benchmark::DoNotOptimize(session.get());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_map"] = AllocationsPerItem(state, before);
}
BENCHMARK(BM_MapSessionOnly_Baseline)->Unit(benchmark::kMicrosecond);

// A run stopped at its first map show (the path bot never answers).
class Never final : public run::IPathChooser {
public:
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession&, const std::vector<domain::MapNode*>&,
                                              platform::async::CancellationToken) override {
        co_return nullptr;
    }
};

void BM_SaveAtMapShow(benchmark::State& state) {
    auto& world = World();
    world.saves.Delete();
    auto services = world.Services(3, std::make_pair(1234, 5678));
    services.Saves = nullptr;
    run::RunController controller(std::move(services));
    (void)controller.Initialize(world.Lobby());
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        domain::ProceduralMapSaveData record = controller.Field().Session()->Save();
        controller.CaptureInventorySnapshot(record);
        std::string text = record.ToJson();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocs_per_save"] = AllocationsPerItem(state, before);
}
BENCHMARK(BM_SaveAtMapShow)->Unit(benchmark::kMicrosecond);

void BM_RestoreAtMapShow(benchmark::State& state) {
    auto& world = World();
    std::string text;
    {
        run::RunController controller(world.Services(3, std::make_pair(1234, 5678)));
        (void)controller.Initialize(world.Lobby());
        domain::ProceduralMapSaveData record = controller.Field().Session()->Save();
        controller.CaptureInventorySnapshot(record);
        text = record.ToJson();
    }
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        world.saves.Preload(text);
        run::RunController controller(world.Services(3, std::nullopt));
        const bool ok = controller.Initialize(world.Lobby());
        benchmark::DoNotOptimize(ok);
        if (!controller.Restored()) state.SkipWithError("not restored");
    }
    state.counters["allocs_per_restore"] = AllocationsPerItem(state, before);
}
BENCHMARK(BM_RestoreAtMapShow)->Unit(benchmark::kMicrosecond);

}  // namespace
