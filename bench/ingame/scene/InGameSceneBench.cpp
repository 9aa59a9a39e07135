// The in-game scene ("Common/InGame" with its creature cards and the battle HUD's buff and relic bars) drawn by the one frame pass at
// 1080 x 2160 into a software surface, the field holding the hero, two buddies and three
// enemies. Items are frames; each frame is the views' mirror of the field and the draw.
//   InGameFrame      one enemy's HP changes every frame (its label is rebuilt); CPU per frame
//                    under 4 ms; over_bare (against the same SDL calls, recorded from the pass
//                    once and replayed straight through SDL) under 1.3.
//   InGameIdleFrame  nothing changes; allocs_per_frame 0 once warm.
// Run: build/bench/ingame/scene/ingame_scene_bench

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/GeometryRecording.h"
#include "tests/fixtures/InGameHudScene.h"

namespace {

using namespace cb;

// The scene with its views and the HUD at a first turn (the hero with three buffs, two enemies
// with one each, two relics).
struct Scene : testfixtures::InGameHudScene {
    Scene() : InGameHudScene(CB_CONTENT_DIR) {
        if (InGameHudScene::Ready()) FirstTurn();
    }
    bool Ready(benchmark::State& state) {
        if (!InGameHudScene::Ready()) state.SkipWithError(Error().c_str());
        return InGameHudScene::Ready();
    }
};

void BM_InGameFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    scene.Frame();  // warms the textures, the glyphs and the labels' layout
    bench::GeometryRecording recording;
    scene.surface.Pass().SetRecorder(&recording);
    scene.Frame();
    scene.surface.Pass().SetRecorder(nullptr);
    double ours = 0, bare = 0;
    int k = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        scene.field.enemies[static_cast<size_t>(k % 3)].SetCurrentHp(static_cast<float>(40 - (k / 3) % 2));
        ++k;
        const auto t0 = Clock::now();
        scene.Frame();
        const auto t1 = Clock::now();
        recording.Replay(scene.surface.Renderer());
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        ours += o;
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(o);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["over_bare"] = bare > 0 ? ours / bare : 0;
    state.counters["cards"] = static_cast<double>(scene.view->ShownCards().size());
    state.counters["ms_per_frame"] = state.iterations() ? ours * 1000 / static_cast<double>(state.iterations()) : 0;
}

void BM_InGameIdleFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Ready(state)) return;
    for (int i = 0; i < 3; ++i) scene.Frame();
    const int64_t before = bench::Allocations();
    for (auto _ : state) scene.Frame();
    // Read before the counters are written: those allocate.
    const int64_t allocations = bench::Allocations() - before;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_InGameFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InGameIdleFrame)->Unit(benchmark::kMillisecond);
