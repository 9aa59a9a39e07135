// The asset facade's hot paths: an address lookup in the catalog, and an instance of a
// 200-object prefab from its cached template. The baselines in the same run: a lookup in a
// std::map of the same addresses, and building the same prefab from its document each time.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/assets/ContentCatalog.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Stowly.h"
#include "platform/async/Async.h"
#include "platform/engine/World.h"

namespace {

using namespace cb;

// Measures two asset operations, each beside a baseline: finding an address in a catalog against
// finding it in a std::map, and instantiating a prefab from its cached template against building
// it from JSON text. Both lookups use the same generated addresses in the same order, and both
// prefab runs use the same generated document, so the pairs stay comparable. The cached run needs
// a fixture that writes the prefab to a temporary directory and loads it once through the
// asynchronous path before timing starts. The prefab loops pause the clock while the world ticks
// and old instances are removed.
constexpr int Entries = 2000;

// Scatters the numbers so that addresses are not added in sorted order: 1 gives 7919, 2 gives
// 15838, 13 gives 102947 % 100000 = 2947. 7919 shares no factor with 100000, so no address repeats
// for i below 100000. The product stays within int for the 2,000 entries used here.
std::string AddressOf(int i) { return "Common/Asset_" + std::to_string(i * 7919 % 100000); }

void BM_CatalogLookup(benchmark::State& state) {
    platform::assets::ContentCatalog catalog;
    std::vector<std::string> keys;
    for (int i = 0; i < Entries; ++i) {
        (void)catalog.Add({AddressOf(i), platform::assets::AssetKind::Document, AddressOf(i) + ".json", {}});
        // Keys are built ahead of time so that the timed loop does no string formatting.
        keys.push_back(AddressOf(i));
    }
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(catalog.Find(keys[i++ % keys.size()]));
}
BENCHMARK(BM_CatalogLookup);

void BM_StdMapLookupBaseline(benchmark::State& state) {
    // Holds the same 2,000 distinct addresses as the catalog, so both searches work on equal
    // sizes.
    std::map<std::string, int, std::less<>> map;
    std::vector<std::string> keys;
    for (int i = 0; i < Entries; ++i) {
        map.emplace(AddressOf(i), i);
        keys.push_back(AddressOf(i));
    }
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(map.find(keys[i++ % keys.size()]));
}
BENCHMARK(BM_StdMapLookupBaseline);

// A prefab of 200 objects: a root and 199 image children.
std::string BigPrefab() {
    std::string children;
    // A comma goes before each child except the first, which keeps the array valid JSON.
    for (int i = 0; i < 199; ++i) children += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", "rect": {"sizeDelta": [10, 10]}, "components": [{"$type": "Image", "color": "#FF8800"}]})";
    return R"({"root": {"name": "Big", "children": [)" + children + "]}}";
}

// Member order matters: the scope refers to the scheduler, and the asset system is given the
// world's address, so both targets are declared first and destroyed last.
struct Fixture {
    // The process id in the name keeps two runs at the same time from sharing, and deleting, one
    // directory.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("cb_assets_bench_" + std::to_string(::getpid()));
    platform::engine::World world;
    platform::async::Scheduler scheduler;
    platform::async::CurrentSchedulerScope scope{scheduler};
    std::unique_ptr<platform::assets::AssetSystem> system;
    std::unique_ptr<platform::assets::Stowly> stowly;
    Fixture() {
        std::filesystem::create_directories(root / "Samples");
        // The directory must already exist, since ofstream does not create it. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before
        // anything loads it.
        std::ofstream(root / "Samples/Big.json") << BigPrefab();
        platform::assets::ContentCatalog catalog;
        (void)catalog.Add({"Samples/Big", platform::assets::AssetKind::Prefab, "Samples/Big.json", {}});
        system = std::make_unique<platform::assets::AssetSystem>(root, &world);
        system->SetCatalog(std::move(catalog));
        stowly = std::make_unique<platform::assets::Stowly>(*system);
        // Loading is asynchronous and advances only as the scheduler ticks, so the loop below
        // drives it for up to ten frames. This first load is what lets the benchmark use
        // InstantiateCached.
        auto handle = stowly->InstantiateAsync("Samples/Big");
        FrameTime t;
        for (int i = 0; i < 10 && !handle.IsCompleted(); ++i) {
            t.FrameCount++;
            scheduler.Tick(t);
        }
        // Lets go of the warm-up instance, which is not part of the measurement.
        handle.Result().reset();
        world.Tick(t);
    }
    ~Fixture() {
        // Stowly was built on the asset system, so it goes first; the files are removed once both
        // are gone.
        stowly.reset();
        system.reset();
        std::filesystem::remove_all(root);
    }
};

void BM_InstantiatePrefab(benchmark::State& state) {
    Fixture f;
    platform::engine::GameObject& parent = f.world.CreateGameObject("Parent");
    int made = 0;
    FrameTime t;
    for (auto _ : state) {
        platform::engine::GameObject* go = f.stowly->InstantiateCached("Samples/Big", &parent);
        benchmark::DoNotOptimize(go);
        // As in the game, a frame passes between instantiations (their Start pass runs there).
        state.PauseTiming();
        // Clearing on every 64th pass caps the parent at 64 instances, about 12,800 objects,
        // however many iterations run. Counting down keeps the remaining indices valid even if
        // Destroy detaches a child at once.
        if (++made % 64 == 0)
            for (int i = parent.ChildCount() - 1; i >= 0; --i) f.world.Destroy(*parent.Child(i));
        t.FrameCount++;
        f.world.Tick(t);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMicrosecond);

void BM_BuildPrefabFromDocumentBaseline(benchmark::State& state) {
    platform::engine::World world;
    // The text is made once, so an iteration pays for turning it into objects but not for
    // generating it or reading a file.
    const std::string text = BigPrefab();
    platform::assets::PrefabContext context;
    platform::engine::GameObject& parent = world.CreateGameObject("Parent");
    int made = 0;
    FrameTime t;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::assets::BuildPrefabText(world, "Samples/Big", text, context, &parent).root);
        state.PauseTiming();
        // Same clearing interval as the cached benchmark, so both worlds grow to the same size.
        if (++made % 64 == 0)
            for (int i = parent.ChildCount() - 1; i >= 0; --i) world.Destroy(*parent.Child(i));
        t.FrameCount++;
        world.Tick(t);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPrefabFromDocumentBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
