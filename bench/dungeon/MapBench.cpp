// Map generation per chapter over 1,000 seeds with the built-in config and with the shipped
// content's config: time per map, and a hash of every map's dump so that a faster generator can
// be checked to give the same maps.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "domain/dungeon/MapDump.h"
#include "domain/dungeon/MapGenerator.h"
#include "domain/dungeon/ProceduralMapService.h"
#include "platform/base/Log.h"

namespace {

using namespace cb::domain;

void MeasureMaps(benchmark::State& state, std::shared_ptr<const MapGenerationConfig> config) {
    const auto chapter = static_cast<int32_t>(state.range(0));
    const MapGenerator generator(std::move(config));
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

void BM_GenerateMap(benchmark::State& state) { MeasureMaps(state, std::make_shared<const MapGenerationConfig>()); }
BENCHMARK(BM_GenerateMap)->ArgName("chapter")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The config the shipped content carries (its own row counts and ratios per chapter).
void BM_GenerateMapContentConfig(benchmark::State& state) {
    std::ifstream file(CB_CONTENT_DIR "/config/MapGenerationConfig.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> errors;
    auto config = MapGenerationConfig::FromJson(text.str(), errors);
    if (!file || !config) {
        state.SkipWithError("the content's map generation config did not load");
        return;
    }
    MeasureMaps(state, std::make_shared<const MapGenerationConfig>(std::move(*config)));
}
BENCHMARK(BM_GenerateMapContentConfig)->ArgName("chapter")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

using namespace cb::domain;

// Loading a run from its save text: parse, regenerate the chapter map, restore the walk and
// pins. 1,000 saves of chapters 0 to 4, each a few moves into its map.
void BM_LoadSession(benchmark::State& state) {
    auto config = std::make_shared<const MapGenerationConfig>();
    ProceduralMapService service(config);
    cb::log::SetSink([](cb::log::Level, std::string_view) {});
    std::vector<std::string> texts;
    for (int32_t seed = 0; seed < 1000; ++seed) {
        auto session = service.CreateSession(seed % 5, seed * 7 + 1, seed, nullptr);
        for (int step = 0; step < 4; ++step) {
            const auto next = session->GetAvailableNextNodes();
            if (next.empty()) break;
            if (next.front()->RoomType() == MapRoomType::Mystery) session->PinMysteryRoom(next.front()->Id(), "Ev");
            session->VisitNode(next.front()->Id());
        }
        texts.push_back(session->Save().ToJson());
    }
    std::chrono::steady_clock::duration spent{};
    size_t nodes = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (const std::string& text : texts) {
            ProceduralMapSaveData record;
            std::string error;
            if (!ProceduralMapSaveData::TryParse(text, record, error)) state.SkipWithError("a save did not parse");
            auto session = service.LoadSession(&record);
            nodes += session->Map()->Nodes().size();
            benchmark::DoNotOptimize(session);
        }
        spent += std::chrono::steady_clock::now() - begin;
    }
    cb::log::SetSink({});
    state.counters["us_per_load"] = std::chrono::duration<double, std::micro>(spent).count() /
                                    (static_cast<double>(state.iterations()) * static_cast<double>(texts.size()));
    benchmark::DoNotOptimize(nodes);
}
BENCHMARK(BM_LoadSession)->Unit(benchmark::kMillisecond);

}  // namespace
