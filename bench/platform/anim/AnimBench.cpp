// Frames of the animation runtime; items are frames.
//   Tween10k     10,000 running tweens (looping, over plain floats and transforms) advanced by
//                one frame; should stay under 1 ms with allocs_per_frame 0.
//   Particles5k  an emitter with 5,000 live particles advanced by one frame; under 1 ms.
//   Tween10kBare the same 10,000 values eased by a plain loop (elapsed, ease, setter call) with
//                nothing of the manager: Tween10k's over_bare is its time over this baseline.
// Run: build/bench/platform/anim/platform_anim_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/World.h"

namespace {

using namespace cb;

// Times three per-frame workloads of the animation runtime: a plain loop that eases 10,000 floats,
// a tween manager running 10,000 endless tweens, and an emitter set up for 5,000 particles. Each
// benchmark builds its data before the timed loop, then advances it by 1/60 per iteration, so one
// iteration is one frame. The plain loop leaves its mean frame time in this global and the
// manager's benchmark divides by it, so the baseline has to run earlier in the same process. The
// value stays 0 when the baseline is filtered out, and the ratio is then not reported.
double gBareNanos = 0;  // the baseline's time per frame, for the ratio

void BM_Tween10kBare(benchmark::State& state) {
    struct Bare {
        float from, to, duration, elapsed;
        platform::anim::Ease ease;
        std::function<void(float)> set;
    };
    std::vector<float> values(10000, 0.0f);
    std::vector<Bare> tweens;
    for (size_t i = 0; i < values.size(); ++i) {
        // The setter keeps a raw pointer into values, so that vector must not grow or be
        // reassigned once the tweens exist.
        float* v = &values[i];
        tweens.push_back({0, 1.0f + static_cast<float>(i % 7), 0.5f + 0.001f * static_cast<float>(i % 8000), 0,
                          static_cast<platform::anim::Ease>(i % 8), [v](float x) { *v = x; }});
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (Bare& t : tweens) {
            t.elapsed += 1.0f / 60;
            // Yoyo looping without a stored direction: the number of completed loops gives it, and
            // odd loops run backwards. With a duration of 0.5 and 0.6 elapsed, loops is 1, u is
            // 0.1 / 0.5 = 0.2, and the flip makes it 0.8.
            const float loops = std::floor(t.elapsed / t.duration);
            float u = (t.elapsed - loops * t.duration) / t.duration;
            if (static_cast<int64_t>(loops) % 2 == 1) u = 1 - u;
            t.set(t.from + (t.to - t.from) * platform::anim::Evaluate(t.ease, u));
        }
        benchmark::DoNotOptimize(values.data());
    }
    // Mean wall time of one whole frame, not of one tween. The library may call this function
    // several times while it settles on an iteration count; each call overwrites the value, so the
    // last one stands.
    gBareNanos = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
                 static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Tween10kBare)->Name("Tween10kBare")->Unit(benchmark::kMicrosecond);

void BM_Tween10k(benchmark::State& state) {
    platform::anim::TweenManager tweens;
    platform::engine::World world;
    std::vector<float> values(8000, 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        // Eight eases and seven targets are spread over the tweens, and durations run from 0.5 to
        // 8.499, so the loops do not all turn round in the same frame.
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + static_cast<float>(i % 7), 0.5f + 0.001f * static_cast<float>(i))
            .SetLoops(-1, platform::anim::LoopType::Yoyo)
            .SetEase(static_cast<platform::anim::Ease>(i % 8));
    }
    // These 2,000 transform tweens bring the total to 10,000 beside the 8,000 float tweens above.
    for (int i = 0; i < 2000; ++i) {
        platform::engine::GameObject& go = world.CreateGameObject("Moved");
        platform::anim::DOLocalMove(go.GetTransform(), {100, static_cast<float>(i), 0}, 1.0f, &tweens).SetLoops(-1, platform::anim::LoopType::Yoyo);
    }
    // Has to come before the allocation count is read, so that whatever the first update allocates
    // is not charged to the frames.
    tweens.Update(0, 0);  // every tween started
    const int64_t before = bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        tweens.Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    const double nanos = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
                         static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
    if (gBareNanos > 0) state.counters["over_bare"] = nanos / gBareNanos;
    state.counters["tweens"] = tweens.RunningCount();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Tween10k)->Name("Tween10k")->Unit(benchmark::kMicrosecond);  // after its baseline

void BM_Particles5k(benchmark::State& state) {
    platform::engine::World world;
    platform::anim::ParticleSettings s;
    s.loop = true;
    // Equal limits leave no spread in lifetime. At 1/60 per frame, 1000 units of simulated time
    // take 60,000 frames to pass.
    s.lifetimeMin = 1000;
    s.lifetimeMax = 1000;
    s.speedMin = 0.1f;
    s.speedMax = 2;
    s.gravity = {0, -0.01f};
    s.bursts = {{0, 5000}};
    s.maxParticles = 5000;
    s.startSize = 0.2f;
    s.endSize = 0.1f;
    s.endColor = {1, 0, 0, 0};
    auto& emitter = world.CreateGameObject("Sparks").AddComponent<platform::anim::ParticleEmitter>(s, 5);
    emitter.Play();
    // Read after Play, so its allocations are left out, but there is no warm-up frame here:
    // anything the first Simulate allocates is averaged into the result.
    const int64_t before = bench::Allocations();
    for (auto _ : state) {
        emitter.Simulate(1.0f / 60);
        benchmark::DoNotOptimize(emitter.Particles().data());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
    // Reports the count actually alive after the last frame, which shows whether the run really
    // carried the 5,000 it is named for.
    state.counters["particles"] = static_cast<double>(emitter.Particles().size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Particles5k)->Name("Particles5k")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
