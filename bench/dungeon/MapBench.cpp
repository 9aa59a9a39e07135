// Map generation per chapter over 1,000 seeds with the default config: time per map, and a hash
// of every map's dump so that a faster generator can be checked to give the same maps.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "domain/dungeon/MapDump.h"
#include "domain/dungeon/MapGenerator.h"
#include "platform/base/Log.h"

namespace {

using namespace cb::domain;

void BM_GenerateMap(benchmark::State& state) {
    const auto chapter = static_cast<int32_t>(state.range(0));
    const MapGenerator generator(std::make_shared<const MapGenerationConfig>());
    cb::log::SetSink([](cb::log::Level, std::string_view) {});  // unmet plans log a line each
    constexpr int32_t kSeeds = 1000;
    uint64_t hash = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int32_t seed = 0; seed < kSeeds; ++seed) {
            MysteryOddsState odds;
            auto map = generator.Generate(chapter, seed, MapGenerator::EncounterSeedFor(seed), &odds, false);
            benchmark::DoNotOptimize(map);
        }
        spent += std::chrono::steady_clock::now() - begin;
    }
    // The output hash, outside the timed loop.
    for (int32_t seed = 0; seed < kSeeds; ++seed) {
        MysteryOddsState odds;
        hash = hash * 1099511628211ull ^ MapDump::Hash(*generator.Generate(chapter, seed, MapGenerator::EncounterSeedFor(seed), &odds, false));
    }
    cb::log::SetSink({});
    state.counters["us_per_map"] = std::chrono::duration<double, std::micro>(spent).count() /
                                   (static_cast<double>(state.iterations()) * kSeeds);
    state.counters["hash_low32"] = static_cast<double>(hash & 0xFFFFFFFFu);
    state.SetLabel("maps=1000 per iteration");
}
BENCHMARK(BM_GenerateMap)->ArgName("chapter")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
